/*
 * Shows the games as tiles on up to two swipeable pages, each tile with its best result below it,
 * and opens the game that is tapped. The page view holds the real page index, while this layer
 * remembers which dot is enlarged and brings the two into line after each touch, or when the
 * keyboard focus moves. A tap stores the page for the next visit, names the game being played and
 * then either changes the scene or waits until the game's pictures have arrived. While that wait
 * lasts, further taps on tiles open nothing.
 */
#include "ui/CPlayLevels.h"

#include <cstdio>
#include <cstring>

#include "app/AppGlobals.h"
#include "app/Strings.h"
#include "engine/actions/Action.h"
#include "engine/core/AssetPacks.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/Button.h"
#include "ui/GameList.h"
#include "ui/MainMenu.h"
#include "ui/ScreenFocus.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {
constexpr float kDotSeconds = 0.3f;
constexpr float kTitleAreaHeight = 100;
} // namespace

eng::Scene* CPlayLevels::createScene() { return sceneWithLayer<CPlayLevels>(); }

bool CPlayLevels::init() {
    if (!Layer::init()) return false;
    // No dot is enlarged yet; showPageDot() does nothing while this is -1, and AddButtons() sets
    // the real page.
    curPage_ = -1;
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;

    addStretchedBackground(this, "my/bg/bg.jpg", {viewW / 2, viewH / 2}, 1);

    auto* title = eng::Label::createWithTTF("Select Game", kFontFile, 50, {viewW, kTitleAreaHeight},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::BOTTOM);
    title->setColor({41, 31, 107});
    title->setPosition(viewW / 2, viewH - 60);
    addChild(title, 0, "text");

    auto touch = eng::EventListenerTouchOneByOne::create();
    // The screen listens alongside the tiles and the page view: it claims each touch to hear its
    // end but leaves it to the others too.
    touch->setSwallowTouches(false);
    touch->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEndedOnScreen(t); };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(touch), this);

    // Has to come before the focus ring is attached, whose choice of a first tile looks up the
    // page view made here.
    AddButtons();

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) { onKeyReleased(static_cast<int>(code)); };
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(keys), this);
    // The first focus is the first tile of the page shown; a focus moved onto another page turns its dot.
    auto* ring = attachScreenFocus(this, eng::FocusRing::Scope::Screen,
                                   [this](const std::vector<eng::Widget*>& order) -> eng::Widget* {
                                       eng::PageView* pages = pageView();
                                       if (!pages) return nullptr;
                                       // Tiles are direct children of their page, so comparing
                                       // parents is enough to skip those of the page out of sight.
                                       for (eng::Widget* w : order)
                                           if (w->getParent() == pages->getPage(pages->getCurrentPageIndex()))
                                               return w;
                                       return nullptr;
                                   });
    if (ring) ring->setOnFocusMoved([this](eng::Widget*) { showPageDot(kDotSeconds); });
    return true;
}

void CPlayLevels::AddButtons() {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    // Tiles 200 x 76: a strip for the title at the top, one for the dots at the bottom, equal gaps between.
    const float rg = (viewH - kTitleAreaHeight - 40 - 304) / 5;
    const float cg = (viewW - 400) / 3;
    // Tiles are placed by their centres, hence half a width of 100 here and half a height of 38
    // below. In a view 460 wide the gap is 20 and the centres lie at 120 and 340.
    const float x0 = cg + 100;
    const float y0 = (viewH - kTitleAreaHeight) - rg - 38;
    float dotX = viewW / 7;
    // The step is added before each dot is placed, so two dots lie evenly about the middle: a view
    // 420 wide starts at 60, steps by 100 and puts them at 160 and 260.
    const float dotStep = (viewW - 2 * viewW / 7) / 3;

    auto* pages = eng::PageView::create();
    pages->setTouchEnabled(true);
    pages->setContentSize(g_viewSize);
    pages->setPosition(0, 0);
    pages->setBounceEnabled(true);

    const int games = gameCount();
    int g = 0;
    // The game index runs on across pages, eight tiles to each, so the two pages hold 16 at most.
    // With eight games or fewer the second page and its dot are not made.
    for (int p = 1; p <= 2 && g < games; ++p) {
        auto* page = eng::Layout::create();
        page->setContentSize(g_viewSize);
        for (int r = 0; r < 4 && g < games; ++r) {
            for (int j = 0; j < 2 && g < games; ++j, ++g) {
                auto* tile = eng::Button::create("my/btn/play.png");
                tile->setTitleFontName(kFontFile);
                tile->setTitleColor({235, 235, 235});
                tile->setTitleAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
                // A game whose rank key is null or empty still gets a tile, but a disabled one
                // with a smaller title.
                bool hasBoard = g_szRankKey[g] && g_szRankKey[g][0] != '\0';
                tile->setTitleFontSize(hasBoard ? 40 : 28);
                tile->setTitleText(gameRow(g).name);
                if (!hasBoard) tile->setEnabled(false);
                tile->setSwallowTouches(false); // a drag that starts on a tile still turns the page
                tile->addTouchEventListener(
                    [this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
                tile->setPosition(x0 + j * (cg + 200), y0 - r * (rg + 76));
                page->addChild(tile, 1, g);
                const eng::Size ts = tile->getContentSize();
                auto* best =
                    eng::Label::createWithTTF(bestText(g), kFontFile, 20, {ts.width, 26},
                                              eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
                best->setColor({41, 31, 107});
                // The label is 26 high and centred 15 below the tile's lower edge, so it hangs
                // from 2 to 28 units under it, inside the gap between rows. As a child of the tile
                // it moves along when the page turns.
                best->setPosition(ts.width / 2, -15);
                tile->addChild(best, 1, "best");
            }
        }
        dotX += dotStep;
        auto* dot = eng::Sprite::create("my/btn/pt.png");
        dot->setPosition(dotX, 27.5f);
        // The tag carries the page number times 100; onTouchEndedOnScreen() turns it back into an
        // index, so 200 becomes page 1. The same index finds the dot in pages_, which is filled in
        // page order.
        addChild(dot, 2, p * 100);
        pages_.push_back(dot);
        auto* number = eng::Label::createWithTTF(std::to_string(p), kFontFile, 20, dot->getContentSize(),
                                                 eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        number->setColor({230, 50, 50});
        number->setPosition(dot->getContentSize().width / 2, dot->getContentSize().height / 2);
        dot->addChild(number, 0, "text");
        pages->addPage(page);
    }

    pages->addEventListener([this](eng::Node* s, eng::PageView::EventType t) { pageViewEvent(s, t); });
    pages->setSwallowTouches(false);
    addChild(pages, 1, "page");

    pages->setCurrentPageIndex(g_nLastPageIdx);
    // Read back from the page view rather than copied from the remembered index, so the enlarged
    // dot matches the page the view settled on. The range check covers an index that has no dot.
    curPage_ = pages->getCurrentPageIndex();
    if (curPage_ >= 0 && curPage_ < static_cast<int>(pages_.size()))
        pages_[curPage_]->runAction(eng::ScaleTo::create(kDotSeconds, 1.5f));
}

// Makes the line under a tile from the stored best. A value equal to the row's default counts as
// no result yet and leaves the "none" text in place.
std::string CPlayLevels::bestText(int game) {
    const GameRow& row = gameRow(game);
    auto& store = eng::UserDefault::getInstance();
    char value[48];
    std::snprintf(value, sizeof value, "%s", kNoBestText);
    if (row.key == KeyPattern::GameAndGrid) {
        // Sizes are tried from the largest down and the first with a result wins: a time on grid 4
        // is shown even if the one on grid 3 is shorter.
        for (int n = kMaxGridSize; n >= kMinGridSize; --n) {
            const int best = store.getIntegerForKey(scoreKey(game, n), row.defaultBest);
            if (best == row.defaultBest) continue;
            std::snprintf(value, sizeof value, kBestGridTimeFormat, best, n, n);
            break;
        }
    } else if (const int best = store.getIntegerForKey(scoreKey(game), row.defaultBest);
               best != row.defaultBest) {
        std::snprintf(value, sizeof value, row.timed() ? kBestTimeFormat : "%d", best);
    }
    char line[64];
    std::snprintf(line, sizeof line, kBestLineFormat, value);
    return line;
}

eng::PageView* CPlayLevels::pageView() const { return getChildByName<eng::PageView>("page"); }

void CPlayLevels::pageViewEvent(eng::Node*, eng::PageView::EventType) {}

// Runs at the end of every touch on the screen, not just those on a dot, because a drag may have
// turned the page.
void CPlayLevels::onTouchEndedOnScreen(eng::Touch* touch) {
    eng::PageView* pages = pageView();
    if (!pages) return;
    eng::Vec2 p = convertTouchToNodeSpace(touch);
    float d = kDotSeconds;
    for (eng::Sprite* dot : pages_) {
        if (!dot->getBoundingBox().containsPoint(p)) continue;
        int page = dot->getTag() / 100 - 1;
        if (page != curPage_) {
            pages->setCurrentPageIndex(page);
            // A tap on another page's dot switches the dots without animation; otherwise they take
            // the usual 0.3 seconds.
            d = 0;
        }
        break;
    }
    showPageDot(d);
}

void CPlayLevels::showPageDot(float d) {
    eng::PageView* pages = pageView();
    if (!pages) return;
    int c = pages->getCurrentPageIndex();
    // Nothing happens while the page is unchanged, so this may be called after any touch or focus
    // move. An index without a dot is ignored too.
    if (curPage_ != -1 && curPage_ != c && c >= 0 && c < static_cast<int>(pages_.size())) {
        auto* old = pages_[curPage_];
        // A scaling still under way from a quick earlier turn would work against the new one, so
        // both dots drop theirs first.
        old->stopAllActions();
        old->runAction(eng::ScaleTo::create(d, 1.0f));
        auto* now = pages_[c];
        now->stopAllActions();
        now->runAction(eng::ScaleTo::create(d, 1.5f));
        curPage_ = c;
    }
}

void CPlayLevels::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED) return;
    PlaySoundAndMusic(kSoundClick);
    // Stored before the scene can change, since AddButtons() reads it to return to the same page
    // next time.
    if (eng::PageView* pages = pageView()) g_nLastPageIdx = pages->getCurrentPageIndex();
    auto* tile = dynamic_cast<eng::Button*>(sender);
    // One game is already waiting for its pictures; a second tap must not replace it.
    if (!tile || waitingGame_ >= 0) return;
    // The game is found by the text on its tile, so that text must stay exactly the row's name.
    const std::string title = tile->getTitleText();
    // The names are unique (the table checks it), so the first match is the only one.
    for (const GameRow& row : gameTable()) {
        if (title != row.name) continue;
        // Set before the game is opened, because a game layer expects its own row to be the one
        // being played.
        g_ePlayType = row.index;
        openGame(row.index);
        return;
    }
}

void CPlayLevels::openGame(int game) {
    // A game whose pictures are still to come (the web page fetches them) opens once they are there.
    eng::AssetPacks& packs = eng::AssetPacks::getInstance();
    const std::string pack = gameRow(game).name;
    // Asking for the pack also decides the path: true means wait and look again on each tick,
    // false means the scene can be built now.
    if (packs.want(pack)) {
        waitingGame_ = game;
        schedule(
            [this, pack](float) {
                const eng::AssetPacks::State state = eng::AssetPacks::getInstance().state(pack);
                // A failed fetch is treated like a running one here: the wait goes on and the
                // tiles stay blocked.
                if (state == eng::AssetPacks::State::Fetching || state == eng::AssetPacks::State::Failed)
                    return;
                unschedule("wait_pack");
                // Copied and cleared first, since openGame() may set the field again if the pack
                // is still wanted. In any state but Ready the wait just ends and the tiles react
                // again.
                const int waited = waitingGame_;
                waitingGame_ = -1;
                if (state == eng::AssetPacks::State::Ready) openGame(waited);
            },
            "wait_pack");
        return;
    }
    // When no scene can be made the list simply stays on screen.
    if (eng::Scene* scene = createGameScene(game))
        eng::Director::getInstance()->replaceScene(GetCJTX(scene, g_nQieHuanChangJing));
}

// Every released key clicks and stores the page, but the back key alone leaves for the main menu,
// with a transition number one below that used for opening a game.
void CPlayLevels::onKeyReleased(int keyCode) {
    PlaySoundAndMusic(kSoundClick);
    if (eng::PageView* pages = pageView()) g_nLastPageIdx = pages->getCurrentPageIndex();
    if (keyCode == kBackKeyCode)
        eng::Director::getInstance()->replaceScene(GetCJTX(createMainMenuScene(), g_nQieHuanChangJing - 1));
}

} // namespace tg
