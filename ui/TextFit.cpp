/*
 * Chooses how to write a text so that it fits a width in content units. A count becomes a list of
 * ever shorter forms, and fitForms walks that list, shrinking a form as far as allowed before it
 * takes the next. The room functions derive the width from the bounds of neighbouring objects, and
 * FittedNumber refits one text object when its value or box changes.
 */
#include "ui/TextFit.h"

#include "app/UtilityBasic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace ui::TextFit {

namespace {

struct Unit {
    std::int64_t size;
    const char* suffix;
};
constexpr std::array<Unit, 4> Units{{{1'000, "K"}, {1'000'000, "M"}, {1'000'000'000, "B"},
                                     {1'000'000'000'000, "T"}}};

// The tiny addend keeps a size that is a multiple of the step from losing a step to rounding
// error; 17.3 still becomes 17.0.
double roundDown(double size) { return std::floor(size / SizeStep + 1e-9) * SizeStep; }

// Three significant digits of value / unit, rounded down: 4.00, 12.3, 999.
std::string threeDigits(std::int64_t value, std::int64_t unit) {
    const std::int64_t whole = value / unit;
    const std::int64_t rest = value % unit;
    char buf[48];  // room for any two 64-bit figures, as the compiler checks
    if (whole >= 10) {
        const std::int64_t tenth = rest / (unit / 10);
        std::snprintf(buf, sizeof buf, "%lld.%lld", static_cast<long long>(whole), static_cast<long long>(tenth));
    } else {
        // Two digits are kept so that zeros survive: 4,050,000 in M has the rest 50,000, which
        // gives 5 and prints as 4.05, not 4.5.
        const std::int64_t hundredth = rest / (unit / 100);
        std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(whole),
                      static_cast<long long>(hundredth));
    }
    return buf;
}

Fitted fitForms(const eng::Text::Measure& measure, const std::string& font, double size, double maxWidth,
                const std::vector<std::string>& forms) {
    const double smallest = roundDown(size * MinSizeShare);
    auto width = [&](const std::string& t, double s) { return measure ? measure(font, s, t).x : 0.0; };
    for (const std::string& form : forms) {
        const double full = width(form, size);
        // Size 20, measured 100 wide in a box of 80, is next tried at 16; the floor is 14, and
        // below it the loop goes on to the next form.
        if (full <= maxWidth) return {form, size};
        // Widths grow about linearly with the size; step down from the estimate
        // until the real measure agrees (hinting may round a pixel up).
        double s = std::min(size, roundDown(size * maxWidth / full));
        while (s >= smallest && width(form, s) > maxWidth) s -= SizeStep;
        if (s >= smallest) return {form, s};
    }
    return {forms.back(), smallest};
}

} // namespace

std::vector<std::string> numberForms(std::int64_t value, bool commas) {
    std::vector<std::string> forms{commas ? app::UtilityBasic::comma(value) : std::to_string(value)};
    if (value < 0) return forms;
    for (const Unit& unit : Units) {
        if (value < unit.size) break;
        const std::int64_t whole = value / unit.size;
        forms.push_back((whole >= 100 ? app::UtilityBasic::comma(whole) : threeDigits(value, unit.size)) +
                        unit.suffix);
    }
    // The last resort for the very largest counts in the narrowest frames.
    if (forms.size() > 1 && forms.back().find(',') != std::string::npos) {
        // Only T can get here: a thousand or more of a smaller unit is followed by a form in the
        // next unit.
        std::string plain = forms.back();
        std::erase(plain, ',');
        forms.push_back(plain);
    }
    return forms;
}

Fitted fitNumber(const eng::Text::Measure& measure, const std::string& font, double size, double maxWidth,
                 std::int64_t value, bool commas) {
    return fitForms(measure, font, size, maxWidth, numberForms(value, commas));
}

Fitted fitString(const eng::Text::Measure& measure, const std::string& font, double size, double maxWidth,
                 const std::string& text) {
    return fitForms(measure, font, size, maxWidth, {text});
}

eng::DisplayObject::Bounds localBounds(const eng::DisplayObject& obj) {
    eng::DisplayObject::Bounds b = obj.contentBounds();
    if (!obj.parent()) return b;
    const auto inverse = obj.parent()->worldTransform().inverse();
    // A transform without an inverse, such as one scaled to zero, leaves the bounds as
    // contentBounds() gave them.
    if (!inverse) return b;
    const eng::Point lo = inverse->apply({b.xMin, b.yMin}), hi = inverse->apply({b.xMax, b.yMax});
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
}

double roomRightOf(double x, std::initializer_list<const eng::DisplayObject*> limits, double pad) {
    double edge = 1e300;
    for (const eng::DisplayObject* limit : limits)
        if (limit) {
            const auto b = localBounds(*limit);
            // A frame the text starts inside limits it by its right edge, a
            // neighbour further right by its left edge.
            edge = std::min(edge, b.xMin > x ? b.xMin : b.xMax);
        }
    return std::max(0.0, edge - pad - x);
}

double roomBetween(double x, const eng::DisplayObject& left, const eng::DisplayObject& right, double pad) {
    const double l = localBounds(left).xMax + pad, r = localBounds(right).xMin - pad;
    // The text spreads evenly to both sides, so the narrower side counts twice: x 180 between 100
    // and 300 has 80 and 120, giving 160.
    return std::max(0.0, 2 * std::min(x - l, r - x));
}

double roomInside(const eng::DisplayObject& frame, double pad) {
    const auto b = localBounds(frame);
    return std::max(0.0, b.xMax - b.xMin - 2 * pad);
}

FittedNumber::FittedNumber(eng::Text* text, const eng::Text::Measure& measure, bool commas)
    : text_(text), measure_(measure), baseSize_(text ? text->fontSize() : 0), commas_(commas) {}

void FittedNumber::show(std::int64_t value) {
    // shown_ lets a first value of 0 through, although value_ starts at 0. With no text it stays
    // false, which also keeps setMaxWidth() from calling apply() on null.
    if (!text_ || (shown_ && value == value_)) return;
    value_ = value;
    shown_ = true;
    apply();
}

void FittedNumber::setMaxWidth(double width) {
    if (width == maxWidth_) return;
    maxWidth_ = width;
    if (shown_) apply();
}

void FittedNumber::apply() {
    // Fitting starts from the base size rather than the current one, so a text that shrank grows
    // back when its value or box allows.
    const Fitted f = fitNumber(measure_, text_->font(), baseSize_, maxWidth_, value_, commas_);
    if (f.size != text_->fontSize()) text_->setFont(text_->font(), f.size);
    text_->setText(f.text);
}

} // namespace ui::TextFit
