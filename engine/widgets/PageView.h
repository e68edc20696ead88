#pragma once
// Horizontal pages, each the size of the view, side by side in an inner container that is clipped to the
// view. A drag moves the pages with the finger; on release they snap to the nearer page. Past the first or
// last page the drag goes on with resistance (bounce) and springs back, or stops at the edge with bounce
// off. Once a drag has gone past a few units it takes the touch over from the controls on the pages, so
// releasing a drag over a button does not press it.

#include <functional>
#include <vector>

#include "engine/widgets/Widget.h"

namespace eng {

class ClippingNode;
class LayerColor;

class PageView : public Widget {
public:
    enum class EventType { TURNING };
    using PageViewCallback = std::function<void(Node* sender, EventType type)>;

    static constexpr float kDragThreshold = 10; // design units before a drag takes the touch over
    static constexpr float kSnapSeconds = 0.3f; // snap and bounce-back time
    static constexpr float kOvershootResistance = 0.5f;

    static PageView* create();

    PageView();
    bool init() override;
    const char* getTypeName() const override { return "PageView"; }
    void inspect(NodeInspector& out) const override;

    // The page is placed at its slot; a page of size zero gets the view's size.
    void addPage(Node* page);
    void removePage(Node* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<Node*>& getPages() const { return pages_; }
    Node* getPage(int index) const;
    size_t getPageCount() const { return pages_.size(); }

    int getCurrentPageIndex() const { return current_; }
    // Jumps at once (clamped to the pages there are).
    void setCurrentPageIndex(int index);
    void scrollToPage(int index) { setCurrentPageIndex(index); }
    // Slides there in `seconds`.
    void scrollToPage(int index, float seconds);

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }

    // Fired when a drag ends on another page than it started on.
    void addEventListener(PageViewCallback callback) { pageCallback_ = std::move(callback); }

    // How far the pages are scrolled: 0 shows the first page, one view width the second.
    float getScrollOffset() const { return offset_; }
    bool isScrolling() const { return scrolling_; }
    Node* getInnerContainer() const { return container_; }
    ClippingNode* getClippingNode() const { return clip_; }

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onContentSizeChanged() override;
    bool clipsDescendants() const override { return true; }
    bool interceptsDescendantTouch() const override { return dragging_; }
    // While the pages slide to the current one, the others are on their way out.
    bool isDescendantLeaving(const Node* descendant) const override;

private:
    float maxOffset() const;
    int clampIndex(int index) const;
    void setOffset(float offset);
    void layoutPages();
    void release();
    void startScroll(float target, float seconds);
    void stepScroll(float dt);

    ClippingNode* clip_ = nullptr;
    LayerColor* stencil_ = nullptr;
    Node* container_ = nullptr;
    std::vector<Node*> pages_;
    std::vector<bool> sizedByView_;
    int current_ = 0;
    float offset_ = 0;
    bool bounce_ = true;

    bool touching_ = false, dragging_ = false;
    float touchStartX_ = 0, offsetAtTouch_ = 0;
    int pageAtTouch_ = 0;

    bool scrolling_ = false;
    float scrollFrom_ = 0, scrollTo_ = 0, scrollTime_ = 0, scrollElapsed_ = 0;

    PageViewCallback pageCallback_;
};

} // namespace eng
