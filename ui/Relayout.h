#pragma once
// Lays a screen out again after the window changed size, keeping everything
// it shows and does (timers, tweens, reels, a round, an open alert are left
// alone). Every object is moved from where the old layout put it to where
// the new one puts it, offsets included, so one that an animation moved
// keeps its place relative to the board:
// - positions follow the design board (x by xScale, y by yScale), about the
//   screen centre for objects placed on the screen, from the group's origin
//   for objects placed in a group (and for groups themselves);
// - pictures, sprites, buttons and rectangles stretch with the board as they
//   were made, except those whose scale keeps their shape (made from mScale,
//   or made by hand), which scale evenly by the change of mScale;
// - texts keep their size: they are sized in content units, as on creation;
// - lines move their points with the board.
// What a screen derives from the layout itself (a place inside a frame, a
// text's box, a reel's wrap-around) it re-derives in Scene::relayout().
#include "app/GameTables.h"
#include "engine/Display.h"

namespace ui::Relayout {

void apply(eng::Group& view, const app::GameTables& before, const app::GameTables& after);

} // namespace ui::Relayout
