#pragma once
// The PAR sheet of a simulation: as text, as JSON and as one self-contained
// HTML page (inline SVG, no script).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "tools/sim/Simulation.h"

namespace sim {

// 99 % two-sided normal quantile: the interval is estimate ± Z99 × standard error.
inline constexpr double Z99 = 2.5758293035489;
// The volatility index is the standard deviation times the 90 % quantile.
inline constexpr double Z90 = 1.6448536269514722;

nlohmann::json parSheetJson(const SimResult& r);
std::string parSheetText(const SimResult& r);
std::string parSheetHtml(const std::vector<SimResult>& results);

} // namespace sim
