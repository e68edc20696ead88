// What must hold in the template game at any frame, and its player: the soak row it gets when the
// eleventh-game test build registers it.

#include <sstream>

#include "engine/nodes/Sprite.h"
#include "games/template/CTemplateLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

std::string checkTemplate(eng::Node* node) {
    auto* level = dynamic_cast<tg::CTemplateLevel*>(node);
    if (!level) return "not a template layer";
    std::ostringstream err;
    const int lit = level->model().lit();
    if (lit < 0 || lit >= tg::TemplateModel::kCellCount) err << "lit cell " << lit << " is off the row; ";
    // The cells in the order they were added; only the lit one is drawn bright.
    int cell = 0;
    for (eng::Node* child : level->getChildren()) {
        if (child->getName() != "cell") continue;
        const bool bright = child->getColor().r == 255;
        if (bright != (cell == lit)) err << "cell " << cell << (bright ? " is lit" : " is dark") << "; ";
        ++cell;
    }
    if (cell != tg::TemplateModel::kCellCount) err << cell << " cells; ";
    return err.str();
}

std::string suggestTemplate(eng::Node* node) {
    auto* level = dynamic_cast<tg::CTemplateLevel*>(node);
    return level ? "tap " + std::to_string(level->model().lit()) : "";
}

} // namespace soak
