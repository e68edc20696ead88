/*
 * Pairs a two-picture toggle with a group that keeps its members exclusive. A grouped button hands
 * its selection to the group's setSelectedButton, which records the new choice and then calls back
 * applySelected on the buttons; an ungrouped button calls applySelected itself. Group and button
 * hold plain pointers to each other, so each destructor clears the other's side. A tap comes in
 * from Widget's touch handling through releaseUpEvent.
 */
#include "engine/widgets/RadioButton.h"

#include <algorithm>

#include "engine/core/Texture.h"
#include "engine/nodes/Sprite.h"

namespace eng {

// --- RadioButton ---

RadioButton* RadioButton::create(const std::string& off, const std::string& on) {
    RadioButton* b = createNode<RadioButton>();
    if (b) b->loadTextures(off, on);
    return b;
}

RadioButton::RadioButton() {
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

// forget just drops the group's pointers; unlike removeRadioButton it picks no replacement and
// runs no callback during destruction.
RadioButton::~RadioButton() {
    if (group_) group_->forget(this);
}

bool RadioButton::init() {
    if (!Widget::init()) return false;
    off_ = Sprite::create();
    on_ = Sprite::create();
    if (!off_ || !on_) return false;
    // The on picture sits above the off picture, and both orders are negative so that children
    // added at order 0 draw over them.
    addChild(off_, -2);
    addChild(on_, -1);
    setTouchEnabled(true);
    layout();
    return true;
}

void RadioButton::loadTextures(const std::string& off, const std::string& on) {
    if (off.empty())
        off_->setTexture(static_cast<Texture2D*>(nullptr));
    else
        off_->setTexture(off);
    if (on.empty())
        on_->setTexture(static_cast<Texture2D*>(nullptr));
    else
        on_->setTexture(on);
    layout();
}

// The off picture sets the size, and the on picture does so only when there is no off texture.
// Both share the centre: a 40 by 40 picture puts them at (20, 20).
void RadioButton::layout() {
    if (!off_) return;
    Size size = off_->getTexture() ? off_->getContentSize() : on_->getContentSize();
    setContentSize(size);
    off_->setPosition(size.width / 2, size.height / 2);
    on_->setPosition(size.width / 2, size.height / 2);
    on_->setVisible(selected_);
}

// In a group, deselecting works only for the current choice and only if the group allows none;
// otherwise the call is ignored.
void RadioButton::setSelected(bool selected) {
    if (group_) {
        if (selected) {
            group_->setSelectedButton(this);
        } else if (group_->selected_ == this && group_->allowedNoSelection_) {
            group_->setSelectedButton(nullptr);
        }
        return;
    }
    applySelected(selected);
}

// An unchanged state returns early, so the group can call this on its buttons without raising
// false events. State and picture are updated before the callback, which therefore sees the new
// state.
void RadioButton::applySelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    layout();
    if (radioCallback_) radioCallback_(this, selected ? EventType::SELECTED : EventType::UNSELECTED);
}

void RadioButton::releaseUpEvent() { setSelected(true); }

void RadioButton::inspect(NodeInspector& out) const {
    Widget::inspect(out);
    out.boolean("selected", selected_);
}

// --- RadioButtonGroup ---

RadioButtonGroup* RadioButtonGroup::create() { return createNode<RadioButtonGroup>(); }

RadioButtonGroup::~RadioButtonGroup() {
    for (RadioButton* b : buttons_) b->group_ = nullptr;
}

// The old group is left first, because removeRadioButton resets group_. The new group_ must be set
// before setSelectedButton, which rejects buttons of other groups. A button that arrives selected
// takes the selection over.
void RadioButtonGroup::addRadioButton(RadioButton* button) {
    if (!button || button->group_ == this) return;
    if (button->group_) button->group_->removeRadioButton(button);
    buttons_.push_back(button);
    button->group_ = this;
    if (button->isSelected() || (!selected_ && !allowedNoSelection_)) setSelectedButton(button);
}

void RadioButtonGroup::removeRadioButton(RadioButton* button) {
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    buttons_.erase(it);
    // The button is already out of the list here, so it cannot be chosen as its own replacement.
    button->group_ = nullptr;
    if (selected_ == button) {
        selected_ = nullptr;
        if (!allowedNoSelection_ && !buttons_.empty()) setSelectedButton(buttons_.front());
    }
}

void RadioButtonGroup::removeAllRadioButtons() {
    for (RadioButton* b : buttons_) b->group_ = nullptr;
    buttons_.clear();
    selected_ = nullptr;
}

void RadioButtonGroup::forget(RadioButton* button) {
    std::erase(buttons_, button);
    if (selected_ == button) selected_ = nullptr;
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int index) const {
    return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

// A null selected_ is never found, since addRadioButton refuses null, and so gives -1.
int RadioButtonGroup::getSelectedButtonIndex() const {
    auto it = std::find(buttons_.begin(), buttons_.end(), selected_);
    return it == buttons_.end() ? -1 : int(it - buttons_.begin());
}

// An index out of range clears the selection if none is allowed, and otherwise does nothing.
void RadioButtonGroup::setSelectedButton(int index) {
    RadioButton* b = getRadioButtonByIndex(index);
    if (b || allowedNoSelection_) setSelectedButton(b);
}

void RadioButtonGroup::setSelectedButton(RadioButton* button) {
    if (button && button->group_ != this) return;
    if (!button && !allowedNoSelection_) return;
    if (button == selected_) {
        if (button) button->applySelected(true);
        return;
    }
    RadioButton* previous = selected_;
    // Moved before the callbacks so that they read the new choice from the group. Going from
    // button 0 to button 2 reports UNSELECTED from 0, SELECTED from 2, then the group callback
    // with index 2.
    selected_ = button;
    if (previous) previous->applySelected(false);
    // Clear any stray selection (a button selected directly before it joined).
    for (RadioButton* b : buttons_)
        if (b != button) b->applySelected(false);
    if (button) button->applySelected(true);
    if (groupCallback_) groupCallback_(button, getSelectedButtonIndex());
}

void RadioButtonGroup::inspect(NodeInspector& out) const {
    Widget::inspect(out);
    out.number("selected", getSelectedButtonIndex());
}

} // namespace eng
