#pragma once
// The one modal dialog: pause, result and exit confirmation. It slides up over a grey veil, swallows every
// other touch and reports the pressed button to the screen that opened it; it decides nothing itself.
//
// Opening screens: give the dialog tagged 128 (if any) tag 129, set g_ePopType, createLayer(),
// setCallBackFunc(this, ...), add it with z-order 128 and tag 128 (openOn). Closing: fetch tag 128, ExitPop()
// (closeOn).

#include <functional>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/nodes/Layer.h"
#include "engine/widgets/Widget.h"

namespace eng {
class Label;
} // namespace eng

namespace tg {

constexpr int kPopTag = 128; // the dialog shown now
// The asset pack of the dialog's pictures, which a front end may bring in just after the first frame.
constexpr const char* kDialogPack = "dialog";
constexpr int kPopLeavingTag = 129; // a replaced dialog still sliding away
constexpr int kPopZOrder = 128;

enum PopType { kPopPause = 0, kPopFailure = 1, kPopRecord = 2, kPopExit = 3, kPopNone = 4 };

class CPopDlg : public eng::Layer {
public:
    using Callback = std::function<void(eng::Node* button)>;

    static CPopDlg* createLayer();
    std::string getClassName() const override { return "CPopDlg"; }
    bool init() override;
    void onEnter() override;

    // `target` is the opening screen; the callback gets the pressed button.
    template <class T> void setCallBackFunc(T* target, void (T::*method)(eng::Node*)) {
        target_ = target;
        callback_ = [target, method](eng::Node* n) { (target->*method)(n); };
    }
    // The opening screen's steps after retagging an older dialog: set the kind, build the dialog, point
    // it at the screen's callback and show it on the screen. Null when it cannot be built.
    template <class T> static CPopDlg* openOn(T* screen, void (T::*method)(eng::Node*), int kind) {
        g_ePopType = kind;
        CPopDlg* dlg = createLayer();
        if (!dlg) return nullptr;
        dlg->setCallBackFunc(screen, method);
        screen->addChild(dlg, kPopZOrder, kPopTag);
        return dlg;
    }
    // The screen's closing step: the dialog tagged 128 on it (if any) slides away. False when none.
    static bool closeOn(eng::Node* screen);
    void touchEvent(eng::Node* sender, eng::Widget::TouchEventType type);
    bool onTouchesFun(eng::Touch* touch, eng::Event* event);
    void InitSoundState(float dt);
    // Slides away and then removes itself; its buttons take no touch from the first frame of the slide.
    void ExitPop();
    // Sliding away (ExitPop): its buttons take no key.
    bool isLeaving() const { return leaving_; }
    // Where the keyboard focus starts, first one present: resume (else home) when paused, refresh on a
    // result, "no" on the exit question.
    std::vector<const char*> firstFocusNames() const;

    // Title of a kind ("" for kinds past the table).
    static const char* titleFor(int kind);

    // How the game went, under the result dialog's title: labels "score_line", "best_line", "reason" and,
    // for a new best, "new_best". An empty reason adds no label.
    struct ResultLines {
        std::string score;
        std::string best;
        std::string reason;
        bool newBest = false;
    };
    void addResultLines(const ResultLines& lines);
    // Height of the box at the bottom (what of the screen it covers once it has slid in).
    float boxHeight() const;

private:
    // Slides up from under the bottom edge to rest with its centre at `restY`.
    void addButton(const char* file, const char* name, float x, float restY, int z);
    eng::Label* addLine(const std::string& text, const char* name, float x, float y, float size,
                        eng::Color3B colour, float width);

    void* target_ = nullptr;
    Callback callback_;
    int kind_ = kPopNone;
    bool leaving_ = false;
};

} // namespace tg
