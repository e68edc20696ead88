/*
 * Checks that a RadioButtonGroup keeps at most one of its buttons selected, whether the change
 * comes from a tap or from code, and what remains when a button or the group leaves the scene.
 * build() adds the group and four buttons to the scene as separate nodes, so either side can be
 * removed without the other. `buttons` holds plain pointers in the order of the group's indexes,
 * and states() reads the selection from the buttons themselves, to be compared with the index that
 * the group reports.
 */
#include "engine/widgets/RadioButton.h"

#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "tests/engine/widgets/WidgetFixture.h"

using namespace eng;

namespace {

class RadioTest : public widgettest::WidgetFixture {
protected:
    // Four 20x20 buttons in a row at x = 50, 100, 150, 200 (y 300), grouped in that order.
    void build() {
        group = RadioButtonGroup::create();
        scene->addChild(group);
        for (int i = 0; i < 4; ++i) {
            RadioButton* b = RadioButton::create("off.png", "on.png");
            b->setPosition(50.f + 50 * i, 300);
            scene->addChild(b, 1);
            group->addRadioButton(b);
            buttons.push_back(b);
        }
        step();
    }
    // Follows every pointer in `buttons`, so it must not be called after one of those buttons has
    // been deleted.
    std::vector<bool> states() const {
        std::vector<bool> s;
        for (auto* b : buttons) s.push_back(b->isSelected());
        return s;
    }

    RadioButtonGroup* group = nullptr;
    std::vector<RadioButton*> buttons;
};

TEST_F(RadioTest, FirstButtonAddedIsSelected) {
    build();
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(buttons[0]->getRendererOn()->isVisible());
    EXPECT_FALSE(buttons[1]->getRendererOn()->isVisible());
}

TEST_F(RadioTest, TapSelectsOneAndClearsTheOthers) {
    build();
    tap(150, 300);
    EXPECT_EQ(group->getSelectedButtonIndex(), 2);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, false}));
    tap(150, 300); // tapping the selected one keeps it
    EXPECT_EQ(group->getSelectedButtonIndex(), 2);
    tap(100, 400); // misses every button
    EXPECT_EQ(group->getSelectedButtonIndex(), 2);
}

TEST_F(RadioTest, SelectingInCodeGoesThroughTheGroup) {
    build();
    buttons[3]->setSelected(true);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, true}));
    buttons[3]->setSelected(false); // a group without "no selection" keeps one
    EXPECT_EQ(group->getSelectedButtonIndex(), 3);
    group->setSelectedButton(1);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(RadioTest, ButtonSelectedBeforeJoiningTakesTheSelection) {
    build();
    RadioButton* extra = RadioButton::create("off.png", "on.png");
    scene->addChild(extra);
    extra->setSelected(true);
    group->addRadioButton(extra);
    EXPECT_EQ(group->getSelectedButtonIndex(), 4);
    // The newcomer has index 4 and is not in `buttons`. The four states read here are therefore
    // all false: the old selection was cleared.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(RadioTest, EventsReportSelectionChanges) {
    build();
    std::vector<std::pair<int, RadioButton::EventType>> events;
    // Attached after build(), so the selection that button 0 received on joining is not among the
    // recorded events.
    for (int i = 0; i < 4; ++i)
        buttons[size_t(i)]->addEventListener([&events, i](RadioButton*, RadioButton::EventType t) {
            events.push_back({i, t});
        });
    int groupIndex = -1;
    group->addEventListener([&groupIndex](RadioButton*, int index) { groupIndex = index; });
    tap(200, 300);
    using T = RadioButton::EventType;
    // The order matters: the old button reports its loss before the new one reports its gain.
    EXPECT_EQ(events, (std::vector<std::pair<int, T>>{{0, T::UNSELECTED}, {3, T::SELECTED}}));
    EXPECT_EQ(groupIndex, 3);
}

TEST_F(RadioTest, RemovedSelectedButtonPassesTheSelectionOn) {
    build();
    group->setSelectedButton(2);
    buttons[2]->removeFromParent();
    step(); // the button is deleted with the frame
    EXPECT_EQ(group->getNumberOfRadioButtons(), 3);
    // No neighbour takes over after the selected button is deleted: three buttons remain and the
    // index is -1. `buttons[2]` is dangling from here on.
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    group->removeRadioButton(buttons[1]);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 2);
    // With buttons 1 and 2 gone the group holds the former 0 and 3, so index 1 now means
    // `buttons[3]`.
    group->setSelectedButton(1);
    EXPECT_TRUE(buttons[3]->isSelected());
}

TEST_F(RadioTest, GroupGoneLeavesTheButtonsUsable) {
    build();
    group->removeFromParent();
    step();
    // The buttons outlive the group, so its end has to clear their pointer to it. Otherwise the
    // next tap would reach a deleted object.
    EXPECT_EQ(buttons[1]->getGroup(), nullptr);
    tap(100, 300);
    EXPECT_TRUE(buttons[1]->isSelected());
    EXPECT_TRUE(buttons[0]->isSelected()); // no group clears it any more
}

TEST_F(RadioTest, InspectReportsSelected) {
    build();
    struct : NodeInspector {
        bool selected = false;
        void text(const char*, const std::string&) override {}
        void number(const char*, double) override {}
        void boolean(const char* k, bool v) override {
            if (std::string(k) == "selected") selected = v;
        }
    } r;
    buttons[0]->inspect(r);
    EXPECT_TRUE(r.selected);
    EXPECT_STREQ(buttons[0]->getTypeName(), "RadioButton");
}

} // namespace
