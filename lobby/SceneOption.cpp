/*
 * Builds the options overlay and turns releases of its buttons into profile changes, links for the
 * platform or the closing of the overlay. create lays out the pictures and fills buttons_, which
 * showSwitch reads, so it has to come first. The six buttons share one handler, and onButton tells
 * them apart by name. The sound state is held in gameSettings alone; the switch is redrawn from it
 * after each change.
 */
#include "lobby/SceneOption.h"

namespace lobby {

namespace {
constexpr double BackdropOpacity = 0.3;
// The four rows of the panel lie in one column.
constexpr double RowX = 4.0 * 640.0 / 23.0;
// On the panel's rows, a finger's width apart on a phone.
constexpr double SoundRowY = -92;
// The rows lie 44 design units apart: -92, -48, -4 and 40.
constexpr double RateRowY = -48;
constexpr double MailFriendRowY = -4;
constexpr double MailUsRowY = 40;
constexpr ui::Location BackLocation{208, -141.75};

// These texts are already percent-encoded, since the link builders join them into the mailto URL
// without encoding anything. FriendBody ends in %20 so that the store page joined to it stands
// apart as a word of its own.
constexpr const char* FriendSubject = "Play%20Slots%20Morvane%20Casino%20now!";
constexpr const char* FriendBody = "Play%20Slots%20Morvane%20Casino%20now!%20";
constexpr const char* MailingListSubject = "Join%20Slots%20Morvane%20Casino%20Mailing%20List";
constexpr const char* MailingListBody = "Please%20add%20me%20to%20the%20mailing%20list.";
} // namespace

std::string mailFriendLink(const app::Settings& settings) {
    // The store page is appended as it is: it is already a URL.
    return "mailto:" + settings.supportMail + "?subject=" + FriendSubject + "&body=" + FriendBody + settings.rateURL;
}

std::string mailUsLink(const app::Settings& settings) {
    return "mailto:" + settings.supportMail + "?subject=" + MailingListSubject + "&body=" + MailingListBody;
}

SceneOption::SceneOption(app::GameContext& game) : game_(game), image_(game.engine, game.tables) {}

void SceneOption::create(const eng::Params&) {
    const app::GameTables& g = game_.tables;
    eng::Group& root = view();
    image_.createRect(root, {.location = ui::Location{0, 0},
                             .scale = ui::Scale{g.xScale, g.yScale},
                             .width = app::ScreenLayout::boardBackgroundWidth,
                             .height = app::ScreenLayout::boardBackgroundHeight,
                             .color = eng::Color{0, 0, 0, BackdropOpacity}});
    image_.createImage(root, {.file = std::string("assets/graphics/optionsBackground.png"),
                              .location = ui::Location{0, 0},
                              .scale = ui::Scale{g.xScale, g.yScale}});
    auto handler = [this](const eng::ButtonEvent& e) { onButton(e); };
    // The lists are matched by position, so a new button needs an entry in each of file, name,
    // location and event. SoundOn and SoundOff share one place, which is why showSwitch has to
    // hide one of them.
    buttons_ = image_.newGeneralButtonArray(
        root, {.file = ui::ButtonFileList{{"assets/graphics/on.png", "assets/graphics/on.png"},
                                          {"assets/graphics/off.png", "assets/graphics/off.png"},
                                          {"assets/graphics/rate.png", "assets/graphics/rateClick.png"},
                                          {"assets/graphics/mail.png", "assets/graphics/mailClick.png"},
                                          {"assets/graphics/mail.png", "assets/graphics/mailClick.png"},
                                          {"assets/graphics/close.png", "assets/graphics/closeClick.png"}},
               .name = {"SoundOn", "SoundOff", "Rate", "MailFriend", "MailUs", "Back"},
               .location = ui::LocationList{{RowX, SoundRowY},
                                            {RowX, SoundRowY},
                                            {RowX, RateRowY},
                                            {RowX, MailFriendRowY},
                                            {RowX, MailUsRowY},
                                            BackLocation},
               .scale = ui::Scale{g.mScale, g.mScale},
               .keepAspect = true,
               .event = {handler, handler, handler, handler, handler, handler}});
    showSwitch();
}

// Exactly one half of the switch is shown, in front: the current state.
void SceneOption::showSwitch() {
    // at throws for a name that is not in the map, so this may run only after create has stored
    // the buttons.
    eng::Button* on = buttons_.at("SoundOn");
    eng::Button* off = buttons_.at("SoundOff");
    eng::Button* shown = game_.gameSettings.soundOn ? on : off;
    eng::Button* hidden = shown == on ? off : on;
    hidden->isVisible = false;
    shown->isVisible = true;
    if (shown->parent()) shown->parent()->toFront(shown);
}

void SceneOption::open(const std::string& url) {
    // Without a device the link is dropped silently.
    if (game_.engine.device) game_.engine.device->openURL(url);
}

void SceneOption::onButton(const eng::ButtonEvent& event) {
    if (event.phase != "ended") return;
    const std::string& name = event.target->name;
    app::GameSettings& gs = game_.gameSettings;
    if (name == "SoundOn" || name == "SoundOff") {
        // The button shown is the current state, so releasing it asks for the other one: SoundOn
        // on screen gives soundOn = false, SoundOff gives true.
        gs.soundOn = name == "SoundOff";
        game_.saveProfile();
        showSwitch();
    } else if (name == "Rate") {
        // The flag is cleared and saved before the page opens, so the change does not depend on
        // the player coming back from the store.
        gs.showReview = false;
        game_.saveProfile();
        open(game_.settings.rateURL);
    } else if (name == "MailFriend") {
        open(mailFriendLink(game_.settings));
    } else if (name == "MailUs") {
        open(mailUsLink(game_.settings));
    } else if (name == "Back") {
        engine().scenes.hideOverlay();
    }
}

} // namespace lobby
