#pragma once
// The how-to-play card of a game: a title, a small looping picture of the move (a fingertip over a few
// of the game's own pieces), two to four lines and one button, "howto_start". It swallows every touch
// while it is shown; the game that opened it counts as paused and decides what the button does.

#include <functional>

#include "engine/nodes/Layer.h"

namespace tg {

constexpr int kHowToZOrder = 130; // above the dialog (128), which it may be opened from
constexpr const char* kHowToCardName = "howto_card";

class CHowToCard : public eng::Layer {
public:
    // `onStart` runs when the button is pressed; the card stays until its opener removes it.
    static CHowToCard* create(int gameIndex, std::function<void()> onStart);
    explicit CHowToCard(int gameIndex) : gameIndex_(gameIndex) {}
    std::string getClassName() const override { return "CHowToCard"; }
    bool init() override;

private:
    void addDemo(eng::Node* area);

    int gameIndex_;
    std::function<void()> onStart_;
};

} // namespace tg
