#pragma once
// The game select: a title, a page view with one tile per game (eight on the first page, two on the
// second) and numbered page dots. A tile sets g_ePlayType and opens its game (once its asset pack is there,
// where a front end fetches packs); the page shown last is remembered in g_nLastPageIdx.

#include <string>
#include <vector>

#include "engine/nodes/Layer.h"
#include "engine/widgets/PageView.h"
#include "engine/widgets/Widget.h"

namespace eng {
class Scene;
class Sprite;
} // namespace eng

namespace tg {

class CPlayLevels : public eng::Layer {
public:
    static eng::Scene* createScene();
    std::string getClassName() const override { return "CPlayLevels"; }
    bool init() override;

    void AddButtons();
    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    void pageViewEvent(eng::Node* sender, eng::PageView::EventType type);
    void onKeyReleased(int keyCode);

    int highlightedPage() const { return curPage_; }
    // The game whose pack is being fetched before it opens; -1 when none.
    int waitingGame() const { return waitingGame_; }
    const std::vector<eng::Sprite*>& pageDots() const { return pages_; }
    // The line under a game's tile: "Best 120", "Best 42 s", "Best -" when there is none yet; the picture
    // puzzle shows its largest grid that has a time.
    static std::string bestText(int game);

private:
    void onTouchEndedOnScreen(eng::Touch* touch);
    // The dot of the page shown grows and the one enlarged before shrinks, over `d` seconds.
    void showPageDot(float d);
    eng::PageView* pageView() const;
    // Opens a game (g_ePlayType is set), or waits for its pack first; further tiles are refused meanwhile.
    void openGame(int game);

    int curPage_ = -1;                // page whose dot is enlarged
    int waitingGame_ = -1;            // see waitingGame()
    std::vector<eng::Sprite*> pages_; // page dots, in page order
};

} // namespace tg
