#pragma once
// The browser page's view into the running game, for its end-to-end test
// and for poking at a phone's build from the browser's console:
//   Module.ccall('morvane_scene', 'string') -> "SceneMenu" or "SceneMenu/SceneOption"
//   Module.ccall('morvane_locate', 'string', ['string'], ['Spin']) -> "0.81 0.88" (the
//   object's centre as a fraction of the canvas) or "" when there is none
#include "engine/Engine.h"

namespace app::web {

void inspectFrom(eng::Engine& engine);

} // namespace app::web
