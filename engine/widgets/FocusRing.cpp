#include "engine/widgets/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/DrawNode.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PageView.h"
#include "engine/widgets/RadioButton.h"

namespace eng {

namespace {

constexpr Color4F kRingColor{1.0f, 0.84f, 0.25f, 1.0f};  // the buttons' gold
constexpr Color4F kEdgeColor{0.16f, 0.12f, 0.42f, 1.0f}; // their dark outline, for light backgrounds
constexpr float kScrollSeconds = 0.3f;
// An arrow prefers what lies straight that way: sideways distance counts this many times over.
constexpr float kSidewaysWeight = 2;

bool keyboardUsed = false;

Rect worldBox(const Node* n) {
    const Size s = n->getContentSize();
    return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// The page view a button lies on, and its page there.
const PageView* pageViewOf(const Node* n, int* page) {
    const Node* onPage = n;
    for (const Node* p = n->getParent(); p; onPage = p, p = p->getParent()) {
        auto* pv = dynamic_cast<const PageView*>(p);
        if (!pv) continue;
        // The pages hang under the view's clipping node and container; find which holds the button.
        const auto& pages = pv->getPages();
        for (size_t i = 0; i < pages.size(); ++i)
            for (const Node* a = n; a && a != pv; a = a->getParent())
                if (a == pages[i]) {
                    *page = static_cast<int>(i);
                    return pv;
                }
        return nullptr;
    }
    (void)onPage;
    return nullptr;
}

// Where a button is laid out: on a page view, as if its first page were shown, so the pages lie side by
// side and the arrows cross from one to the next.
Vec2 laidOutCentre(const Widget* b) {
    const Rect box = worldBox(b);
    Vec2 c(box.getMidX(), box.getMidY());
    int page = 0;
    if (const PageView* pv = pageViewOf(b, &page)) c.x += pv->getScrollOffset();
    return c;
}

int pageOf(const Widget* b) {
    int page = 0;
    return pageViewOf(b, &page) ? page : 0;
}

} // namespace

FocusRing::FocusRing(Node* screen, Scope scope, Rules rules)
    : screen_(screen), scope_(scope), rules_(std::move(rules)) {}

bool FocusRing::init() {
    drawing_ = DrawNode::create();
    addChild(drawing_);
    setAnchorPoint({0, 0});
    setVisible(false);
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode code, Event* e) {
        if (keyPressed(code)) e->stopPropagation();
    };
    keys->onKeyReleased = [this](KeyCode code, Event* e) {
        if (keyReleased(code)) e->stopPropagation();
    };
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](Touch*, Event*) {
        setKeyboardInUse(false);
        setVisible(false);
        return false; // only watches: the touch goes on to what lies below
    };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(keys), this);
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(touch), this);
    scheduleUpdate();
    return true;
}

FocusRing* FocusRing::attachTo(Node* screen, Scope scope, Rules rules) {
    auto* ring = createNode<FocusRing>(screen, scope, std::move(rules));
    if (ring) screen->addChild(ring, kZOrder, "focus");
    return ring;
}

FocusRing* FocusRing::running() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
        if (auto* ring = child->getChildByName<FocusRing>("focus")) return ring;
    return nullptr;
}

bool FocusRing::keyboardInUse() { return keyboardUsed; }
void FocusRing::setKeyboardInUse(bool on) { keyboardUsed = on; }

const Node* FocusRing::openDialog() const {
    if (!rules_.isDialog) return nullptr;
    // The last open dialog in drawing order is the one on top.
    const Node* found = nullptr;
    std::function<void(const Node*)> walk = [&](const Node* n) {
        for (const Node* c : n->getChildren()) {
            if (!c->isVisible()) continue;
            if (rules_.isDialog(c)) {
                if (!rules_.isLeaving || !rules_.isLeaving(c)) found = c;
                continue;
            }
            walk(c);
        }
    };
    walk(screen_);
    return found;
}

void FocusRing::collect(Node* node, const Node* dialog, std::vector<Widget*>& out) const {
    for (Node* c : node->getChildren()) {
        if (!c->isVisible() || c == this) continue;
        // The screen's own order leaves every dialog out; a dialog's order is its own buttons.
        if (c != dialog && rules_.isDialog && rules_.isDialog(c)) continue;
        auto* b = dynamic_cast<Widget*>(c);
        if (b && (dynamic_cast<Button*>(c) || dynamic_cast<RadioButton*>(c)) && b->isEnabled() &&
            b->isTouchEnabled())
            out.push_back(b);
        collect(c, dialog, out);
    }
}

std::vector<Widget*> FocusRing::focusOrder() const {
    const Node* dialog = openDialog();
    std::vector<Widget*> buttons;
    if (dialog)
        collect(const_cast<Node*>(dialog), dialog, buttons);
    else if (scope_ == Scope::Screen)
        collect(screen_, nullptr, buttons);
    struct Placed {
        Widget* b;
        int page;
        Vec2 c;
        float h;
    };
    std::vector<Placed> placed;
    for (Widget* b : buttons) placed.push_back({b, pageOf(b), laidOutCentre(b), worldBox(b).size.height});
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.page != b.page ? a.page < b.page : a.c.y > b.c.y;
    });
    // Rows: a button whose centre lies within half a height of the row's first joins it.
    for (size_t start = 0; start < placed.size();) {
        size_t end = start + 1;
        while (end < placed.size() && placed[end].page == placed[start].page &&
               placed[start].c.y - placed[end].c.y < std::min(placed[start].h, placed[end].h) / 2)
            ++end;
        std::stable_sort(placed.begin() + static_cast<long>(start), placed.begin() + static_cast<long>(end),
                         [](const Placed& a, const Placed& b) { return a.c.x < b.c.x; });
        start = end;
    }
    std::vector<Widget*> order;
    for (const Placed& p : placed) order.push_back(p.b);
    return order;
}

bool FocusRing::active() const { return scope_ == Scope::Screen || openDialog(); }

Widget* FocusRing::focused() {
    const std::vector<Widget*> order = focusOrder();
    if (order.empty()) return nullptr;
    const void* holder = openDialog();
    if (holder == holder_)
        for (Widget* b : order)
            if (b == focused_) return b;
    // A new dialog, or the focused button went away: the holder's first focus.
    holder_ = holder;
    Widget* first = rules_.first ? rules_.first(openDialog(), order) : nullptr;
    if (!first || std::find(order.begin(), order.end(), first) == order.end()) first = order.front();
    focused_ = first;
    return first;
}

bool FocusRing::focus(Widget* button) {
    const std::vector<Widget*> order = focusOrder();
    if (std::find(order.begin(), order.end(), button) == order.end()) return false;
    holder_ = openDialog();
    focused_ = button;
    return true;
}

Widget* FocusRing::moveBy(KeyCode arrow) {
    Widget* from = focused();
    if (!from) return nullptr;
    Vec2 dir;
    switch (arrow) {
    case KeyCode::KEY_LEFT_ARROW: dir = Vec2(-1, 0); break;
    case KeyCode::KEY_RIGHT_ARROW: dir = Vec2(1, 0); break;
    case KeyCode::KEY_UP_ARROW: dir = Vec2(0, 1); break;
    case KeyCode::KEY_DOWN_ARROW: dir = Vec2(0, -1); break;
    default: return nullptr;
    }
    const Vec2 c = laidOutCentre(from);
    Widget* best = nullptr;
    float bestScore = 0;
    for (Widget* b : focusOrder()) {
        if (b == from) continue;
        const Vec2 d = laidOutCentre(b) - c;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along < 1) continue;
        const float score = along + kSidewaysWeight * std::abs(d.x * dir.y - d.y * dir.x);
        if (!best || score < bestScore) best = b, bestScore = score;
    }
    return best;
}

void FocusRing::moved(Widget* to) {
    focused_ = to;
    int page = 0;
    if (const PageView* pv = pageViewOf(to, &page); pv && pv->getCurrentPageIndex() != page)
        const_cast<PageView*>(pv)->scrollToPage(page, kScrollSeconds);
    if (onMoved_) onMoved_(to);
}

bool FocusRing::keyPressed(KeyCode code) {
    if (code == KeyCode::KEY_SHIFT) shift_ = true;
    if (!active()) {
        // Held for the game when a dialog opened: its release is the game's, never a press here.
        gameHeld_.insert(static_cast<int>(code));
        return false;
    }
    switch (code) {
    case KeyCode::KEY_TAB:
    case KeyCode::KEY_ENTER:
    case KeyCode::KEY_SPACE:
    case KeyCode::KEY_LEFT_ARROW:
    case KeyCode::KEY_RIGHT_ARROW:
    case KeyCode::KEY_UP_ARROW:
    case KeyCode::KEY_DOWN_ARROW: return focused() != nullptr;
    default: return false;
    }
}

bool FocusRing::keyReleased(KeyCode code) {
    if (code == KeyCode::KEY_SHIFT) shift_ = false;
    if (gameHeld_.erase(static_cast<int>(code)) || !active()) return false;
    Widget* current = focused();
    if (!current) return false;
    const bool wasShown = keyboardUsed;
    switch (code) {
    case KeyCode::KEY_ENTER:
    case KeyCode::KEY_SPACE:
        setKeyboardInUse(true);
        current->pressByKey();
        return true;
    case KeyCode::KEY_TAB: {
        setKeyboardInUse(true);
        if (!wasShown) return true; // the first key shows where the focus is
        const std::vector<Widget*> order = focusOrder();
        const long n = static_cast<long>(order.size());
        const long at = std::find(order.begin(), order.end(), current) - order.begin();
        moved(order[static_cast<size_t>(((at + (shift_ ? -1 : 1)) % n + n) % n)]);
        return true;
    }
    case KeyCode::KEY_LEFT_ARROW:
    case KeyCode::KEY_RIGHT_ARROW:
    case KeyCode::KEY_UP_ARROW:
    case KeyCode::KEY_DOWN_ARROW:
        setKeyboardInUse(true);
        if (!wasShown) return true;
        if (Widget* to = moveBy(code)) moved(to);
        return true;
    case KeyCode::KEY_BACK:
    case KeyCode::KEY_PAUSE: setKeyboardInUse(true); return false; // the screen's own keys
    default: return false;
    }
}

Rect FocusRing::boxAround(const Widget* b) const {
    const Rect box = worldBox(b);
    const Vec2 origin = getParent() ? getParent()->convertToNodeSpace(box.origin) : box.origin;
    return Rect(origin.x - kMarginUnits, origin.y - kMarginUnits, box.size.width + 2 * kMarginUnits,
                box.size.height + 2 * kMarginUnits);
}

bool FocusRing::isFrameWorkIdle() const {
    // update() would change nothing: the ring is hidden, or already around the focused control. (Asking
    // for the focus settles it as update() would.)
    Widget* b = keyboardUsed && active() ? const_cast<FocusRing*>(this)->focused() : nullptr;
    if (!b) return !isVisible();
    return isVisible() && boxAround(b) == drawn_;
}

void FocusRing::update(float) {
    Widget* b = keyboardUsed && active() ? focused() : nullptr;
    if (!b) {
        if (isVisible()) setVisible(false);
        return;
    }
    const Rect wanted = boxAround(b);
    if (!isVisible()) setVisible(true);
    if (wanted == drawn_) return;
    drawn_ = wanted;
    setPosition(wanted.origin);
    setContentSize(wanted.size);
    redraw();
}

void FocusRing::redraw() { drawRing(drawing_, drawn_.size); }

void FocusRing::drawRing(DrawNode* drawing, const Size& size) {
    drawing->clear();
    const float w = size.width, h = size.height, r = kLineUnits / 2;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)};
    // A dark edge under a gold line: visible on the light backgrounds and on the grey veil alike.
    for (int k = 0; k < 4; ++k) drawing->drawSegment(corners[k], corners[(k + 1) % 4], r + 1.5f, kEdgeColor);
    for (int k = 0; k < 4; ++k) drawing->drawSegment(corners[k], corners[(k + 1) % 4], r, kRingColor);
}

} // namespace eng
