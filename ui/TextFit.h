#pragma once
// Numbers that must stay inside a frame or between two buttons. A count is
// shown in full when it fits its box at its own size; otherwise the same font
// shrinks, down to MinSizeShare of that size; past that the count is grouped
// with K, M, B or T (rounded down, so a balance never shows more than it is)
// and shrunk again as needed.
#include "engine/Display.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ui::TextFit {

// How far a fitted text may shrink: below this share of its size it stops
// reading well on a phone, so a shorter form is taken instead.
inline constexpr double MinSizeShare = 0.7;
// Sizes are rounded down to this step, so a balance counting up opens few fonts.
inline constexpr double SizeStep = 0.5;

// The ways a count can be written, most precise first: "4,000,708,200",
// "4,000,708K", "4,000M", "4.00B". A unit is only offered while the count
// holds at least one of it; a group of three digits or more keeps commas,
// a shorter one shows three significant digits; the last form of a count
// grouped in thousands of T drops the commas ("9223372T").
// With `commas` false the full count is written plainly ("1000000000"), as
// a level is; the grouped forms are the same.
std::vector<std::string> numberForms(std::int64_t value, bool commas = true);

struct Fitted {
    std::string text;
    double size = 0;
};

// The most precise form of `value` that fits `maxWidth` (content units) at
// `size` or at a smaller size no lower than MinSizeShare × size, with that
// size. When even the shortest form does not fit at the smallest size, the
// shortest form at the smallest size.
Fitted fitNumber(const eng::Text::Measure& measure, const std::string& font, double size, double maxWidth,
                 std::int64_t value, bool commas = true);
// The same for a text that has one form only (a label, a time).
Fitted fitString(const eng::Text::Measure& measure, const std::string& font, double size, double maxWidth,
                 const std::string& text);

// An object's bounds in its own group's coordinates, where the texts beside
// it are placed: an overlay may still be zooming in while it is built.
eng::DisplayObject::Bounds localBounds(const eng::DisplayObject& obj);

// Rooms are measured in the coordinates of the neighbours' group, which the
// text shares with them.
// Room, in content units, for a left-aligned text starting at `x`: up to the
// nearest left edge of `limits` (a frame, the next button) less `pad`.
double roomRightOf(double x, std::initializer_list<const eng::DisplayObject*> limits, double pad);
// Room for a text centred at `x` between the right edge of `left` and the
// left edge of `right`, each kept `pad` away.
double roomBetween(double x, const eng::DisplayObject& left, const eng::DisplayObject& right, double pad);
// Room for a text centred on `frame`, `pad` inside each side.
double roomInside(const eng::DisplayObject& frame, double pad);

// A number text with its box. The screen sets `maxWidth` from the
// neighbours' places (again after a resize) and calls show() as often as it
// likes: an unchanged value and box do no work.
class FittedNumber {
public:
    FittedNumber() = default;
    // `commas` as for numberForms.
    FittedNumber(eng::Text* text, const eng::Text::Measure& measure, bool commas = true);

    void show(std::int64_t value);
    void setMaxWidth(double width);
    double maxWidth() const { return maxWidth_; }
    eng::Text* text() const { return text_; }
    explicit operator bool() const { return text_ != nullptr; }

private:
    void apply();
    eng::Text* text_ = nullptr;
    eng::Text::Measure measure_;
    double baseSize_ = 0;
    double maxWidth_ = 0;
    std::int64_t value_ = 0;
    bool shown_ = false;
    bool commas_ = true;
};

} // namespace ui::TextFit
