#pragma once
// The pay-table overlay of a machine: three full-screen pictures of its pay
// table and rules, shown one at a time over a dimmed board, with buttons to
// page forward and back (wrapping both ways) and to close. One class serves
// every machine; only the picture folder differs. Built afresh on every
// opening, so it always starts on page 1.
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "ui/UtilityImage.h"

#include <string>
#include <vector>

namespace lobby {

class SceneInfo : public eng::Scene {
public:
    static constexpr int PageCount = 3;

    // `folder` holds paytable1.png … paytable3.png, e.g. "assets/tavik".
    SceneInfo(app::GameContext& game, std::string folder);

    void create(const eng::Params& params) override;
    bool closableByEscape() const override { return true; }

    int currentPage() const { return page_; }

private:
    void showPage(int page);
    void onButton(const eng::ButtonEvent& event);

    app::GameContext& game_;
    ui::UtilityImage image_;
    std::vector<std::string> files_;
    std::vector<eng::Picture*> pictures_;
    int page_ = 1;
};

} // namespace lobby
