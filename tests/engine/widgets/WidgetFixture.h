/*
 * Prepares widget tests: before each test it points the asset root at a temporary folder, empties
 * the texture cache and writes plain PNGs there, so widgets load pictures of known size by bare
 * file name. Teardown ends the scene first, then empties the cache and puts the old root back. The
 * touch helpers send world positions straight to the director's dispatcher, with no step between
 * the phases of a gesture.
 */
#pragma once
// A running scene plus a folder of small pictures for the widgets, and a recorder of touch phases.

#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Image.h"
#include "engine/core/Texture.h"
#include "engine/events/EventDispatcher.h"
#include "engine/widgets/Widget.h"
#include "tests/engine/core/CoreTestSupport.h"
#include "tests/engine/core/SceneFixture.h"

namespace widgettest {

using Phase = eng::Widget::TouchEventType;

class WidgetFixture : public coretest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        previousRoot_ = eng::FileUtils::getInstance().getAssetRoot();
        eng::FileUtils::getInstance().setAssetRoot(dir_.path());
        // Emptied so that a name such as btn.png is read from this folder and not answered by a
        // picture cached earlier.
        eng::TextureCache::getInstance().removeAll();
        picture("btn.png", 30, 30);
        picture("pressed.png", 30, 30);
        picture("off.png", 20, 20);
        picture("on.png", 20, 20);
        picture("bar.png", 200, 10);
        picture("ball.png", 16, 16);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        eng::TextureCache::getInstance().removeAll();
        eng::FileUtils::getInstance().setAssetRoot(previousRoot_);
    }

    void picture(const std::string& name, int w, int h) {
        std::vector<uint8_t> rgba(size_t(w * h * 4), 200);
        ASSERT_TRUE(eng::writePng(dir_.file(name), w, h, rgba));
    }

    static void touch(eng::TouchPhase phase, float x, float y) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, {x, y});
    }
    static void tap(float x, float y) {
        touch(eng::TouchPhase::Began, x, y);
        touch(eng::TouchPhase::Ended, x, y);
    }
    static void drag(float x0, float x1, float y) {
        touch(eng::TouchPhase::Began, x0, y);
        touch(eng::TouchPhase::Moved, (x0 + x1) / 2, y);
        touch(eng::TouchPhase::Moved, x1, y);
        touch(eng::TouchPhase::Ended, x1, y);
    }

    // Records the phases a widget reports.
    static void record(eng::Widget* w, std::vector<Phase>& out) {
        // The listener keeps a reference, so the vector must outlive the last touch the widget
        // reports.
        w->addTouchEventListener([&out](eng::Node*, Phase p) { out.push_back(p); });
    }

    coretest::TempDir dir_;
    std::string previousRoot_;
};

} // namespace widgettest
