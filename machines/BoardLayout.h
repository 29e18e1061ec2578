#pragma once
// Where the board puts things on the 640 × 360 design board (origin at the
// screen centre, y down). The reel window spans x −224.8 … 226.4 and
// y −153 … 132.75; the head-up display uses the strips above and below it,
// the buttons the two side columns, so nothing covers a visible symbol.
#include "app/GameTables.h"
#include "machines/MachineData.h"
#include "ui/Props.h"

namespace machines::BoardLayout {

// ---- the symbol grid ------------------------------------------------------
inline constexpr double CellWidth = 640.0 / 8 * 1.1;     // 88
inline constexpr double CellHeight = 360.0 / 8 * 2.05;   // 92.25
inline constexpr double ReelGap = 640.0 / 8 * 0.035;     // 2.8
inline constexpr double RowGap = 360.0 / 8 * 0.1;        // 4.5
inline constexpr double FirstCellX = -640.0 / 8 * 2.81;  // −224.8, reel 1
inline constexpr double FirstCellY = -360.0 / 8 * 3.4;   // −153, first visible row
inline constexpr double ReelPitch = CellWidth + ReelGap; // 90.8
inline constexpr double RowPitch = CellHeight + RowGap;  // 96.75

// Top-left corner of a cell (Grid indices: reel 0..4, row 0 hidden, 1..3 visible).
inline ui::Location cellTopLeft(int reel, int row) {
    return {FirstCellX + reel * ReelPitch, FirstCellY + (row - FirstVisibleRow) * RowPitch};
}
inline ui::Location cellCentre(int reel, int row) {
    const ui::Location tl = cellTopLeft(reel, row);
    return {tl.x + CellWidth / 2, tl.y + CellHeight / 2};
}
// The middle of the reel window (the expanding wild's overlay sits there).
inline constexpr ui::Location ReelWindowCentre{0.8, -10.125};

// ---- top bar ----------------------------------------------------------------
inline constexpr double TopBarY = -164;
inline constexpr ui::Location MenuAt{-296, -160};
inline constexpr ui::Location CoinFrameAt{-168, TopBarY};
inline constexpr ui::Location BuyAt{-76, TopBarY};
inline constexpr ui::Location GemFrameAt{4, TopBarY};
inline constexpr ui::Location Buy2At{70, TopBarY};
inline constexpr ui::Location LevelStarAt{104, TopBarY};
inline constexpr ui::Location LevelBarAt{120, TopBarY};
inline constexpr ui::Location LevelTextAt{188, TopBarY};
inline constexpr double LevelBarWidth = 640.0 / 8 * 1.7;  // 136 design units
inline constexpr ui::Location OptionAt{296, -160};

// The coin and gem icons and texts sit inside their frames. The frames scale
// by mScale, the board's places by xScale, so these offsets are in the
// frame's own units and turned into design units by inFrame: at any aspect
// ratio the icon stays inside its frame.
inline constexpr double CoinIconOffset = -64, CoinTextOffset = -44;
inline constexpr double GemIconOffset = -38, GemTextOffset = -20;
// Space kept free between a number and its frame's edge or a neighbour, in frame units.
inline constexpr double TextPadding = 4;
inline ui::Location inFrame(ui::Location frame, double offset, const app::GameTables& g) {
    return {frame.x + offset * g.mScale / g.xScale, frame.y};
}

// ---- right column -----------------------------------------------------------
inline constexpr ui::Location FreeCoinsAt{274, -92};
inline constexpr ui::Location CountdownAt{274, -57};
inline constexpr ui::Location VideoAdAt{274, -6};
inline constexpr ui::Location SpinAt{274, 128};
inline constexpr ui::Location FreeSpinsLeftAt{274, 136};  // in the marker's window

// ---- bottom bar and left column ------------------------------------------
inline constexpr double BottomLabelY = 144;
inline constexpr double BottomTextY = 163;
inline constexpr ui::Location BoostAt{-272, 146};
inline constexpr ui::Location PayTableAt{-192, 156};
inline constexpr ui::Location MinusBetAt{-72, 156};
inline constexpr ui::Location TotalBetLabelAt{0, BottomLabelY};
inline constexpr ui::Location TotalBetTextAt{0, BottomTextY};
inline constexpr ui::Location PlusBetAt{72, 156};
inline constexpr ui::Location LastWinLabelAt{150, BottomLabelY};
inline constexpr ui::Location LastWinTextAt{150, BottomTextY};

inline constexpr double StatusFontSize = 14;
inline constexpr double LevelFontSize = 12;
inline constexpr double FreeSpinsLeftFontSize = 23;
inline constexpr double CountdownFontSize = 12;
// The countdown's plate: pale, with a thin purple edge, padded in frame units.
inline constexpr eng::Color CountdownPlate{1.0, 0.96, 0.86, 0.88};
inline constexpr eng::Color CountdownPlateEdge{80.0 / 255.0, 0.0, 80.0 / 255.0, 1.0};
inline constexpr double CountdownPlatePadding = 5, CountdownPlateEdgeWidth = 1;
inline constexpr double CountdownPlateHeightShare = 0.8;  // of the text's line height

} // namespace machines::BoardLayout
