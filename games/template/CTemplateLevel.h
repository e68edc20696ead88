#pragma once
// The layer of the template game: it turns touches into moves, moves into model changes and model changes
// into nodes. Copy it with the model folder and its how-to picture (TemplateHowTo.cpp); give the game its
// row in app/GameTable.h, its factory and picture in games/GameFactories.cpp and its soak row in
// tests/games/SoakTable.h - the last two do not compile until they cover the new row (docs/games.md walks
// through it).
//
// Moves (the driver's `play`, the soak player): "tap <cell>", cell 0 to 5.

#include <memory>
#include <vector>

#include "games/template/model/TemplateModel.h"
#include "ui/CLevelFrame.h"

namespace eng {
class Sprite;
}

namespace tg {

class CTemplateLevel : public CLevelFrame {
public:
    static eng::Scene* createScene();
    static CTemplateLevel* create();

    CTemplateLevel();
    std::string getClassName() const override { return "CTemplateLevel"; }

    const TemplateModel& model() const { return model_; }

protected:
    bool buildGame() override;
    bool applyMove(std::string_view move) override;
    eng::Scene* createSameScene() override { return createScene(); }

private:
    bool play(const TemplateMove& move);
    void showLit();

    TemplateModel model_;
    std::vector<eng::Sprite*> cells_; // one a cell, children of the layer
};

} // namespace tg
