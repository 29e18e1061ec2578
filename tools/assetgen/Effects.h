#pragma once
// The game's effects as scores, with a few layers our own code adds on top
// (the air of a whoosh has no instrument in the bank).
#include "tools/assetgen/Score.h"

#include <vector>

namespace sound {

Score spinStart();            // whoosh and the reels' run
Score reelStop(int reel);     // reels 1..5, a step higher each
Score lineChime();
Score coinRoll();             // a loop, run while the win counts up
Score winFanfare();           // big and mega wins, the free-spin total
Score levelUpSting();
Score pickReveal();
Score boardOpen();
Score bonusOpen();
Score wildExpand();
Score wildFly();
Score buttonClick();
Score betClick();

// Band-limited noise swept by a one-pole low-pass from `fromHz` to `toHz`
// under a sine-squared swell, added at `start` seconds.
void addWhoosh(std::vector<double>& b, double start, double seconds, double level, double fromHz, double toHz);

} // namespace sound
