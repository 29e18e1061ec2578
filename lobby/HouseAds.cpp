/*
 * Shows a full-screen advert card that can be closed only after a countdown, and offers it as a
 * cached interstitial. `show` makes a scheduler owner, builds the view and starts the timers.
 * `build` works from the visible area and the kept state (`closable_`, `secondsLeft_`,
 * `rewardCoins_`), so a resize can rebuild the view in mid-countdown. A non-null `view_` means the
 * card is up, and the pointers to its children are good only that long. `close` stops the timers,
 * drops the view and calls back, which makes the location cached again.
 */
#include "lobby/HouseAds.h"

#include "app/GameTables.h"
#include "app/UtilityBasic.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lobby {

namespace {

// The card's art: our own machines' lobby tiles on a framed panel.
constexpr const char* MachinePictures[] = {"assets/menupage/tavik.png", "assets/menupage/slipper.png",
                                           "assets/menupage/skorra.png", "assets/menupage/rumel.png"};
constexpr const char* Tagline = "Tavik, Olvex, Skorra and Rumel are waiting in the lobby!";
constexpr double PanelShare = 0.86;      // of the visible area, both ways
constexpr double TitleShare = 0.09;      // font size, of the visible height
constexpr double TextShare = 0.04;
constexpr double RewardShare = 0.1;
constexpr double TileHeightShare = 0.54; // of the panel's height
constexpr double CloseShare = 0.09;      // the close button's height, of the visible height
constexpr double TextRoomShare = 0.92;   // of the panel's width, for one line of text
constexpr eng::Color Shade{0.02, 0.0, 0.05, 0.9};
constexpr eng::Color PanelFill{0.16, 0.05, 0.26, 1};
constexpr eng::Color Gold{1.0, 0.84, 0.3, 1};
constexpr eng::Color RewardOutline{0.23, 0.08, 0.0, 1};
constexpr std::int64_t CountdownTickMs = 1000;

std::string countdownText(std::int64_t seconds) { return "You can close this in " + std::to_string(seconds); }

// A line of the card no wider than the panel leaves room for: on a narrow
// window the font shrinks rather than the text running past the frame.
void fitWidth(eng::Text& text, double room) {
    if (text.width() > room && text.width() > 0) text.setFont(text.font(), text.fontSize() * room / text.width());
}

} // namespace

HouseAdCard::HouseAdCard(eng::Engine& engine) : engine_(engine) {
    // The card covers every screen: while it is up no key reaches them, and
    // Escape closes it as its close button would.
    engine_.keyInterceptor = [this](const std::string& keyName) {
        // With no card up, keys pass on. During the countdown Escape is swallowed too, but `close`
        // refuses it.
        if (!view_) return false;
        if (keyName == "escape") close();
        return true;
    };
    // The destructor does not unregister this handler, so it tests the weak pointer before it
    // touches `this`.
    engine_.onResize([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock()) relayout();
    });
}

// Destruction is not a close: the timers, which capture `this`, are ended and the view removed,
// but `onClosed_` is not called.
HouseAdCard::~HouseAdCard() {
    engine_.keyInterceptor = nullptr;
    if (!view_) return;
    engine_.scheduler.destroyOwner(owner_);
    clearView();
}

bool HouseAdCard::show(std::function<void()> onClosed) {
    // A second call while the card is up changes nothing, so the first caller's callback is kept.
    if (view_) return false;
    onClosed_ = std::move(onClosed);
    closable_ = false;
    // `build` shows any amount held here, so the previous card's reward has to be cleared first.
    rewardCoins_ = 0;
    // Whole seconds only: a delay of 5500 ms would give 5 ticks, the first four writing 4, 3, 2
    // and 1 and the fifth bringing the close button.
    constexpr std::int64_t seconds = CloseDelayMs / CountdownTickMs;
    secondsLeft_ = seconds;
    owner_ = engine_.scheduler.createOwner("HouseAdCard");
    build();
    engine_.scheduler.every(owner_, eng::msExact(CountdownTickMs), static_cast<int>(seconds), [this](int tick) {
        secondsLeft_ = seconds - tick;
        if (tick >= seconds) {
            closable_ = true;
            allowClose();
        } else {
            // Reached through the member at each tick, since a resize replaces the text object.
            countdown_->setText(countdownText(secondsLeft_));
        }
    });
    engine_.scheduler.onFrame(owner_, [this] { keepOnTop(); });
    return true;
}

void HouseAdCard::build() {
    const eng::ContentArea& area = engine_.content();
    auto group = eng::make<eng::Group>();
    group->name = "HouseAd";
    view_ = engine_.overlayLayer().insert(std::move(group));

    auto shade = eng::make<eng::Rect>(area.visibleWidth, area.visibleHeight);
    shade->setAnchor(0, 0);
    shade->setPosition(area.visibleX, area.visibleY);
    shade->fill = Shade;
    // The screen beneath takes no touch while the card is up.
    shade->onTouch = [](const eng::TouchEvent&) { return true; };
    view_->insert(std::move(shade));

    const double cx = area.visibleX + area.visibleWidth / 2, cy = area.visibleY + area.visibleHeight / 2;
    const double panelW = area.visibleWidth * PanelShare, panelH = area.visibleHeight * PanelShare;
    auto panel = eng::make<eng::Rect>(panelW, panelH);
    panel->setPosition(cx, cy);
    panel->fill = PanelFill;
    panel->stroke = Gold;
    panel->strokeWidth = std::max(1.0, area.visibleHeight / 160);
    view_->insert(std::move(panel));

    const std::string font(app::ScreenLayout::font);
    const double top = cy - panelH / 2;
    auto title = eng::make<eng::Text>(engine_.measureText, Title, font, area.visibleHeight * TitleShare);
    title->color = Gold;
    title->setPosition(cx, top + panelH * 0.12);
    view_->insert(std::move(title));

    // The four tiles side by side, all of one height.
    const double tileH = panelH * TileHeightShare;
    // Four tiles share 4.5 slots. In a panel 900 wide a slot is 200, the centres run from cx − 300
    // to cx + 300, and 50 is left over at either side.
    const double slot = panelW / (std::size(MachinePictures) + 0.5);
    double x = cx - slot * (std::size(MachinePictures) - 1) / 2.0;
    for (const char* file : MachinePictures) {
        bool placeholder = false;
        const eng::ImageSize size = engine_.imageSize(file, &placeholder);
        auto tile = eng::make<eng::Picture>(file, size.width, size.height);
        tile->placeholder = placeholder;
        // The smaller ratio wins, so a wide picture shrinks to 92% of its slot instead of reaching
        // its neighbour: at 400 × 300, with a tile height of 300 and a slot of 200, the scale is
        // 0.46 and not 1. The floor of 1 avoids dividing by a size of 0.
        const double s = std::min(tileH / std::max(1, size.height), slot * 0.92 / std::max(1, size.width));
        tile->setScale(s, s);
        tile->setPosition(x, top + panelH * 0.49);
        view_->insert(std::move(tile));
        x += slot;
    }

    auto tagline = eng::make<eng::Text>(engine_.measureText, Tagline, font, area.visibleHeight * TextShare);
    tagline->setPosition(cx, top + panelH * 0.84);
    fitWidth(*tagline, panelW * TextRoomShare);
    tagline_ = view_->insert(std::move(tagline));

    auto countdown = eng::make<eng::Text>(engine_.measureText, countdownText(secondsLeft_), font,
                                          area.visibleHeight * TextShare);
    countdown->color = Gold;
    countdown->setPosition(cx, top + panelH * 0.935);
    countdown_ = view_->insert(std::move(countdown));

    const char* closeFile = "assets/graphics/close.png";
    const eng::ImageSize closeSize = engine_.imageSize(closeFile);
    auto button = std::make_shared<eng::Button>(closeFile, "assets/graphics/closeClick.png", closeSize.width,
                                               closeSize.height);
    const double s = area.visibleHeight * CloseShare / std::max(1, closeSize.height);
    button->setScale(s, s);
    button->setPosition(cx + panelW / 2, top);
    button->name = CloseButton;
    button->isVisible = false;
    button->setEnabled(false);
    button->onEvent = [this](const eng::ButtonEvent& e) {
        if (e.phase == "ended") close();
    };
    close_ = view_->insert(std::move(button));
    // The new nodes start out locked and without a reward, so a rebuild has to bring back whatever
    // the card had already reached.
    if (closable_) allowClose();
    if (rewardCoins_ > 0) showReward(rewardCoins_);
}

void HouseAdCard::relayout() {
    // Built again from scratch: the card is sized from the visible area alone.
    if (!view_) return;
    clearView();
    build();
}

// Each pointer into the view is reset along with it. `showReward` depends on this: a null
// `reward_` tells it to make new text after a rebuild.
void HouseAdCard::clearView() {
    view_->removeSelf();
    view_ = nullptr;
    countdown_ = nullptr;
    close_ = nullptr;
    tagline_ = nullptr;
    reward_ = nullptr;
    rewardOutline_.clear();
}

void HouseAdCard::showReward(std::int64_t coins) {
    if (!view_ || coins <= 0) return;
    // Kept so that `build` can show the amount again after a resize.
    rewardCoins_ = coins;
    const eng::ContentArea& area = engine_.content();
    const std::string text = "+" + app::UtilityBasic::comma(coins);
    if (!reward_) {
        // In the tagline's place, in large gold digits over a dark outline.
        const std::string font(app::ScreenLayout::font);
        const double size = area.visibleHeight * RewardShare;
        const double o = std::max(1.0, size / 24);
        // Four copies shifted left, right, up and down form the outline. They go in before the
        // gold text so that it is drawn over them.
        for (auto [dx, dy] : {std::pair{-o, 0.0}, std::pair{o, 0.0}, std::pair{0.0, -o}, std::pair{0.0, o}}) {
            auto back = eng::make<eng::Text>(engine_.measureText, text, font, size);
            back->color = RewardOutline;
            back->setPosition(tagline_->x + dx, tagline_->y + dy);
            rewardOutline_.push_back(view_->insert(std::move(back)));
        }
        auto reward = eng::make<eng::Text>(engine_.measureText, text, font, size);
        reward->color = Gold;
        reward->setPosition(tagline_->x, tagline_->y);
        reward->name = RewardText;
        reward_ = view_->insert(std::move(reward));
        tagline_->isVisible = false;
    }
    reward_->setText(text);
    for (eng::Text* back : rewardOutline_) back->setText(text);
}

void HouseAdCard::allowClose() {
    countdown_->isVisible = false;
    close_->isVisible = true;
    close_->setEnabled(true);
}

void HouseAdCard::keepOnTop() {
    // An overlay opened while the card is up goes beneath it.
    eng::Group& layer = engine_.overlayLayer();
    // The last child is the front one, so the view is moved only when something else has taken
    // that place.
    if (layer.numChildren() > 0 && layer.child(layer.numChildren() - 1) != view_) layer.toFront(view_);
}

bool HouseAdCard::close() {
    if (!view_ || !closable_) return false;
    engine_.scheduler.destroyOwner(owner_);
    owner_ = eng::NoOwner;
    clearView();
    closable_ = false;
    // The callback is taken out and run last, with the card already down. It may therefore call
    // `show` again, and the new callback it stores is not wiped afterwards.
    if (auto done = std::move(onClosed_)) {
        onClosed_ = nullptr;
        done();
    }
    return true;
}

void HouseInterstitials::show(const std::string& location) {
    if (!hasCachedInterstitial(location)) return;
    // If the card is already up, `show` refuses and the location stays cached. Otherwise it is
    // uncached below until the card closes, when the callback puts it back.
    if (!card_.show([this, location] { cached_.insert(location); })) return;
    cached_.erase(location);
}

} // namespace lobby
