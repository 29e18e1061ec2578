#pragma once
// A colour as red, green, blue and opacity, each 0..1: the one colour record
// of the display, the game's constants and their tools.
namespace eng {

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

} // namespace eng
