/*
 * Slides one container node sideways under a clipping stencil so that at rest one page fills the
 * view. Drags, timed slides and jumps all go through setOffset, which stores the offset and places
 * the container at its negative. A touch records the offset and page it starts from, moves are
 * measured against those, and release picks the nearest page and slides to it by a scheduled step.
 * current_ names the page headed for, so it changes when a slide starts, not when it ends. pages_
 * and sizedByView_ run in parallel and must be edited together.
 */
#include "engine/widgets/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Event.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"

namespace eng {

namespace {
// Every slide uses this one key, so a single unschedule stops whichever is running.
const char* const kScrollKey = "PageView.scroll";

float easeOut(float t) { return std::sin(t * kPi / 2); }
} // namespace

PageView* PageView::create() { return createNode<PageView>(); }

PageView::PageView() { setAnchorPoint({0, 0}); }

bool PageView::init() {
    if (!Widget::init()) return false;
    stencil_ = LayerColor::create(Color4B(255, 255, 255, 255), 0, 0);
    clip_ = ClippingNode::create(stencil_);
    container_ = Node::create();
    if (!stencil_ || !clip_ || !container_) return false;
    addChild(clip_);
    clip_->addChild(container_);
    setTouchEnabled(true);
    return true;
}

void PageView::onContentSizeChanged() {
    Widget::onContentSizeChanged();
    // Until init has made the stencil there is nothing to size or lay out.
    if (!stencil_) return;
    stencil_->setContentSize(getContentSize());
    layoutPages();
}

void PageView::layoutPages() {
    const Size& size = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Node* page = pages_[i];
        if (sizedByView_[i]) page->setContentSize(size);
        // The page's bottom-left corner at its slot, whatever its anchor.
        Vec2 corner(float(i) * size.width, 0);
        // A position places the anchor point, so the scaled anchor is added: a page 400 wide,
        // anchored at its middle, goes to x = 600 for the slot at 400.
        if (!page->isIgnoreAnchorPointForPosition()) {
            Vec2 ap = page->getAnchorPointInPoints();
            corner += Vec2(ap.x * page->getScaleX(), ap.y * page->getScaleY());
        }
        page->setPosition(corner);
    }
    // Removing pages can leave the index past the end. At rest the offset is worked out again, as
    // the width may have changed (page 2 goes from 800 to 1000 when 400 becomes 500); a drag or
    // slide keeps its own.
    current_ = clampIndex(current_);
    if (!scrolling_ && !touching_) setOffset(float(current_) * size.width);
}

void PageView::addPage(Node* page) {
    if (!page || page->getParent()) return;
    // Read before layoutPages, which gives such a page a size and would hide that it came without
    // one.
    bool sized = page->getContentSize() == Size();
    pages_.push_back(page);
    sizedByView_.push_back(sized);
    container_->addChild(page);
    layoutPages();
}

void PageView::removePage(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    removePageAtIndex(int(it - pages_.begin()));
}

void PageView::removePageAtIndex(int index) {
    if (index < 0 || index >= int(pages_.size())) return;
    Node* page = pages_[size_t(index)];
    pages_.erase(pages_.begin() + index);
    sizedByView_.erase(sizedByView_.begin() + index);
    container_->removeChild(page);
    layoutPages();
}

void PageView::removeAllPages() {
    pages_.clear();
    sizedByView_.clear();
    container_->removeAllChildren();
    current_ = 0;
    layoutPages();
}

Node* PageView::getPage(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

int PageView::clampIndex(int index) const {
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (pages_.empty()) return 0;
    return std::clamp(index, 0, int(pages_.size()) - 1);
}

float PageView::maxOffset() const {
    return pages_.empty() ? 0 : float(pages_.size() - 1) * getContentSize().width;
}

void PageView::setOffset(float offset) {
    offset_ = offset;
    container_->setPosition(-offset, 0);
}

void PageView::setCurrentPageIndex(int index) {
    // A slide left running would overwrite the jump on its next step.
    unschedule(kScrollKey);
    scrolling_ = false;
    current_ = clampIndex(index);
    setOffset(float(current_) * getContentSize().width);
}

void PageView::scrollToPage(int index, float seconds) {
    current_ = clampIndex(index);
    startScroll(float(current_) * getContentSize().width, seconds);
}

void PageView::startScroll(float target, float seconds) {
    // Zero seconds would divide by zero in stepScroll, so the move is done at once.
    if (seconds <= 0 || target == offset_) {
        unschedule(kScrollKey);
        scrolling_ = false;
        setOffset(target);
        return;
    }
    scrolling_ = true;
    scrollFrom_ = offset_;
    scrollTo_ = target;
    scrollTime_ = seconds;
    scrollElapsed_ = 0;
    schedule([this](float dt) { stepScroll(dt); }, kScrollKey);
}

void PageView::stepScroll(float dt) {
    scrollElapsed_ += dt;
    // Capped at 1 so that a long frame cannot carry the pages past the target. Halfway in time the
    // eased value is about 0.71, so a slide from 0 to 400 is then near 283.
    float t = std::min(1.f, scrollElapsed_ / scrollTime_);
    setOffset(scrollFrom_ + (scrollTo_ - scrollFrom_) * easeOut(t));
    if (t >= 1) {
        scrolling_ = false;
        unschedule(kScrollKey);
    }
}

bool PageView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // A touch during a snap catches the pages where they are.
    unschedule(kScrollKey);
    scrolling_ = false;
    touching_ = true;
    dragging_ = false;
    touchStartX_ = convertToNodeSpace(touch->getLocation()).x;
    offsetAtTouch_ = offset_;
    pageAtTouch_ = current_;
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event) {
    float dx = convertToNodeSpace(touch->getLocation()).x - touchStartX_;
    // Stays set until release, even if the finger comes back, so the controls on the pages do not
    // regain the touch midway.
    if (std::fabs(dx) > kDragThreshold) dragging_ = true;
    float offset = offsetAtTouch_ - dx;
    // With three pages of 400 the limit is 800; a drag to 900 shows 850 with bounce, 800 without.
    float hi = maxOffset();
    if (offset < 0)
        offset = bounce_ ? offset * kOvershootResistance : 0;
    else if (offset > hi)
        offset = bounce_ ? hi + (offset - hi) * kOvershootResistance : hi;
    setOffset(offset);
    Widget::onTouchMoved(touch, event);
}

void PageView::release() {
    touching_ = false;
    dragging_ = false;
    float w = getContentSize().width;
    // Rounds to the nearest slot: 250 of 400 gives page 1. An overshoot can round past the last
    // page, hence the clamp.
    current_ = w > 0 ? clampIndex(int(std::lround(offset_ / w))) : 0;
    startScroll(float(current_) * w, kSnapSeconds);
    // Runs after current_ is set and the slide begun, so the listener reads the new page while the
    // pages may still be moving.
    if (current_ != pageAtTouch_ && pageCallback_) pageCallback_(this, EventType::TURNING);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    release();
    Widget::onTouchEnded(touch, event);
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    // A cancelled touch snaps too, or the pages would rest between two slots.
    release();
    Widget::onTouchCancelled(touch, event);
}

bool PageView::isDescendantLeaving(const Node* descendant) const {
    if (!scrolling_) return false;
    const Node* page = descendant;
    while (page && page->getParent() != container_) page = page->getParent();
    // The walk up ended without meeting the container, so the node is on no page.
    if (!page) return false;
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it != pages_.end() && it - pages_.begin() != current_;
}

void PageView::inspect(NodeInspector& out) const {
    Widget::inspect(out);
    out.number("page", current_);
    out.number("pages", double(pages_.size()));
}

} // namespace eng
