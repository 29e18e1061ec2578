#pragma once
// The property record: a plain struct of optional keys that describes one
// display object, or one family of like objects, on the 640 × 360 design
// board. Each creation function of UtilityImage reads only the keys it needs
// and ignores the rest, so one record may serve several calls; screens keep
// their own keys next to ours (`widthAfterScale`, `heightAfterScale`,
// `extra`).
//
// Keys that take several forms (`file`, `location`) are variants: the form
// says what the record describes, e.g.
//   ui::Props{.file = "assets/x.png", .location = ui::Location{0, 0}}
//   ui::Props{.file = "assets/x.png", .location = ui::LocationList{{-80, 0}, {80, 0}}}
// A record that lacks a key the function needs, or holds it in the wrong
// form, is a programming error: the call prints the function and the key to
// stderr and aborts.
#include "app/GameTables.h"
#include "engine/Display.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

// A design location (x right, y down, origin at the screen centre).
using Location = eng::Point;
using LocationList = std::vector<Location>;
using LocationMatrix = std::vector<LocationList>;

using FileList = std::vector<std::string>;
// The two pictures of a push button.
struct ButtonFiles {
    std::string defaultFile;
    std::string pressedFile;
};
using ButtonFileList = std::vector<ButtonFiles>;

using ButtonHandler = std::function<void(const eng::ButtonEvent&)>;

struct Scale {
    double x = 1.0;
    double y = 1.0;
};

struct ColorValue {
    eng::Color value;
    ColorValue(eng::Color c) : value(c) {}
};

// Content of a text: a text, or a number written as the game writes numbers
// (whole numbers without a decimal point, others with up to 14 digits).
struct TextValue {
    std::string value;
    TextValue(std::string s) : value(std::move(s)) {}
    TextValue(const char* s) : value(s) {}
    TextValue(std::string_view s) : value(s) {}
    TextValue(int n) : value(std::to_string(n)) {}
    TextValue(long n) : value(std::to_string(n)) {}
    TextValue(long long n) : value(std::to_string(n)) {}
    TextValue(double n);
};

struct Props {
    std::variant<std::monostate, std::string, FileList, ButtonFileList> file;
    std::vector<std::string> name;
    std::variant<std::monostate, Location, LocationList, LocationMatrix> location;
    std::optional<Scale> scale;
    // The scale keeps the picture's shape (it was made from mScale): a new
    // layout after a resize scales it evenly. Anything else stretches with
    // the design board, as it was made.
    bool keepAspect = false;
    std::optional<std::string> align;
    bool useRelativeLocation = false;
    std::optional<bool> isVisible;
    std::optional<double> alpha;
    std::optional<std::string> id;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<ColorValue> color;
    std::optional<TextValue> string;
    std::optional<std::string> font;
    std::optional<double> fontSize;
    std::optional<int> numFrames;
    std::optional<double> time; // ms per pass of a sprite's sequence
    int loop = 0;               // passes to play; 0 plays forever
    std::optional<int> initialFrame;
    std::vector<ButtonHandler> event;

    // The screens' own keys; the factory never reads them.
    std::optional<double> widthAfterScale;
    std::optional<double> heightAfterScale;
    std::map<std::string, double> extra;
};

} // namespace ui
