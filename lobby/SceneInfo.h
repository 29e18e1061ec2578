#pragma once
// The pay-table overlay of a machine: three pages (the line pays, the
// special symbols and features, the paylines), shown one at a time over a
// dimmed board, with buttons to page forward and back (wrapping both ways)
// and to close. One class serves every machine; the pages are drawn from the
// machine's own data: its symbols from its symbol sheet, its pays, lines and
// texts as live objects, so they are as sharp as the window at any size.
// Only the framed panel behind them is a picture. Built afresh on every
// opening, so it always starts on page 1.
//
// Object names: the pages "Page1".."Page3" (groups, in "PayTablePages"), the panel picture
// "PayTablePanel", buttons "Back", "next", "prev".
#include "app/GameContext.h"
#include "engine/Scene.h"
#include "machines/MachineDefinition.h"
#include "ui/UtilityImage.h"

#include <string>
#include <vector>

namespace lobby {

class SceneInfo : public eng::Scene {
public:
    static constexpr int PageCount = 3;

    // The pages draw the machine's pays, lines and features from its definition.
    SceneInfo(app::GameContext& game, const machines::MachineDefinition& machine);

    void create(const eng::Params& params) override;
    // The pages are drawn again for the new window: their texts wrap to it.
    void relayout() override;
    bool closableByEscape() const override { return true; }

    int currentPage() const { return page_; }

    // The panel picture of a machine's pay table.
    static std::string panelPicture(const machines::MachineData& machine);

private:
    void buildPages();
    void showPage(int page);
    void onButton(const eng::ButtonEvent& event);
    void createPaysPage(eng::Group& page);
    void createFeaturesPage(eng::Group& page);
    void createLinesPage(eng::Group& page);
    // Texts with a dark shadow; `at` in the page's 640 × 360 units.
    eng::Text* label(eng::Group& group, const std::string& text, double x, double y, double size, eng::Color colour,
                     const char* align = nullptr);
    // Lines of `words` no wider than `width`, centred on x from y down; returns the y below them.
    double paragraph(eng::Group& group, const std::string& words, double x, double y, double width, double size);
    void symbol(eng::Group& group, int symbol, double x, double y, double size);
    void plate(eng::Group& group, double x, double y, double w, double h);

    app::GameContext& game_;
    const machines::MachineDefinition& def_;  // its features and figures, from its file
    const machines::MachineData& machine_;
    ui::UtilityImage image_;
    eng::Group* pageLayer_ = nullptr;  // holds the pages, between the panel and the buttons
    std::vector<eng::Group*> pages_;
    int page_ = 1;
};

} // namespace lobby
