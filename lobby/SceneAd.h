#pragma once
// The full-page promotion `SceneAd`: the promotion's picture as one big
// button `Click` over an opaque black screen, and `Back` to close it.
// Opened with an AdvertCard: the page's picture and link, `adId` (the
// promotion key) and `adType` ("aditor" for the cross-promotion table,
// "regional" for the country-bound family).
//
// `Click` opens the link and retires the promotion (its flag cleared and
// saved) but pays nothing and leaves the page open; only `Back` (or Escape)
// closes it. The link is handed to the platform and never printed.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <map>
#include <string>

namespace lobby {

struct AdvertCard {
    std::string picture;
    std::string link;
    std::string adId;
    std::string adType;
};

class SceneAd : public eng::Scene {
public:
    // Where `Back` sits (design units from the centre) and how big both buttons are.
    static constexpr double BackX = 296, BackY = -148.5;
    static constexpr double ButtonScale = 1.3;

    explicit SceneAd(app::GameContext& game);

    void create(const eng::Params& params) override;
    bool closableByEscape() const override { return true; }

private:
    void onButton(const eng::ButtonEvent& event);
    void follow();

    app::GameContext& game_;
    ui::UtilityImage image_;
    std::string link_, adId_, adType_;
    std::map<std::string, eng::Button*> buttons_;
};

} // namespace lobby
