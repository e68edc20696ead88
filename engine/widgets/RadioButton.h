#pragma once
// A radio button shows its off picture, and its on picture over it while selected. A release inside it
// selects it (never deselects). In a group, selecting one button clears the others.

#include <functional>
#include <string>
#include <vector>

#include "engine/widgets/Widget.h"

namespace eng {

class Sprite;
class RadioButtonGroup;

class RadioButton : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using RadioCallback = std::function<void(RadioButton* sender, EventType type)>;

    static RadioButton* create(const std::string& off, const std::string& on);

    RadioButton();
    ~RadioButton() override;
    bool init() override;
    const char* getTypeName() const override { return "RadioButton"; }
    void inspect(NodeInspector& out) const override;

    void loadTextures(const std::string& off, const std::string& on);
    // Selecting a grouped button goes through its group, so the others clear.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    RadioButtonGroup* getGroup() const { return group_; }

    void addEventListener(RadioCallback callback) { radioCallback_ = std::move(callback); }

    Sprite* getRendererOff() const { return off_; }
    Sprite* getRendererOn() const { return on_; }

protected:
    void releaseUpEvent() override;

private:
    friend class RadioButtonGroup;
    // Sets the state and reports a change; no group bookkeeping.
    void applySelected(bool selected);
    void layout();

    Sprite* off_ = nullptr;
    Sprite* on_ = nullptr;
    bool selected_ = false;
    RadioButtonGroup* group_ = nullptr;
    RadioCallback radioCallback_;
};

// Holds radio buttons (not as children: they stay where the screen put them) and keeps at most one
// selected. Unless no selection is allowed, the first button added is selected when none is.
class RadioButtonGroup : public Widget {
public:
    using GroupCallback = std::function<void(RadioButton* selected, int index)>;

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;
    const char* getTypeName() const override { return "RadioButtonGroup"; }
    void inspect(NodeInspector& out) const override;

    void addRadioButton(RadioButton* button);
    void removeRadioButton(RadioButton* button);
    void removeAllRadioButtons();
    int getNumberOfRadioButtons() const { return int(buttons_.size()); }
    RadioButton* getRadioButtonByIndex(int index) const;

    // -1 when none is selected.
    int getSelectedButtonIndex() const;
    void setSelectedButton(int index);
    void setSelectedButton(RadioButton* button);
    void setAllowedNoSelection(bool allowed) { allowedNoSelection_ = allowed; }
    bool isAllowedNoSelection() const { return allowedNoSelection_; }

    void addEventListener(GroupCallback callback) { groupCallback_ = std::move(callback); }

private:
    friend class RadioButton;
    void forget(RadioButton* button);

    std::vector<RadioButton*> buttons_;
    RadioButton* selected_ = nullptr;
    bool allowedNoSelection_ = false;
    GroupCallback groupCallback_;
};

} // namespace eng
