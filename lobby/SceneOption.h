#pragma once
// The options overlay: the sound switch, the rating button and the two
// mails, over a dimmed screen. It changes only the profile (saved at every
// change); the screens beneath apply the sound flag themselves.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <map>
#include <string>

namespace lobby {

// The two mail links, built from the support address and this game's store page.
std::string mailFriendLink(const app::Settings& settings);
std::string mailUsLink(const app::Settings& settings);

class SceneOption : public eng::Scene {
public:
    explicit SceneOption(app::GameContext& game);

    void create(const eng::Params& params) override;
    bool closableByEscape() const override { return true; }

private:
    void showSwitch();
    void onButton(const eng::ButtonEvent& event);
    // Links go to the platform unchecked and are never printed.
    void open(const std::string& url);

    app::GameContext& game_;
    ui::UtilityImage image_;
    std::map<std::string, eng::Button*> buttons_;
};

} // namespace lobby
