/*
 * Tells the focus ring which nodes are dialogs, when one is leaving and which control is focused
 * first. Node kinds are told apart by dynamic_cast. A dialog class not derived from these three
 * needs its own entry in both isDialog and first.
 */
#include "ui/ScreenFocus.h"

#include "ui/CHowToCard.h"
#include "ui/CMessageDlg.h"
#include "ui/CPopDlg.h"

namespace tg {

eng::Widget* focusNamed(const std::vector<eng::Widget*>& order, const std::string& name) {
    for (eng::Widget* w : order)
        if (w->getName() == name) return w;
    return nullptr;
}

eng::FocusRing* attachScreenFocus(eng::Node* screen, eng::FocusRing::Scope scope, FirstFocus first) {
    eng::FocusRing::Rules rules;
    // The how-to card and the game's own message are dialogs too: their one button takes the focus while
    // they are up.
    rules.isDialog = [](const eng::Node* n) {
        return dynamic_cast<const CPopDlg*>(n) != nullptr || dynamic_cast<const CHowToCard*>(n) != nullptr ||
               dynamic_cast<const CMessageDlg*>(n) != nullptr;
    };
    rules.isLeaving = [](const eng::Node* n) {
        auto* dlg = dynamic_cast<const CPopDlg*>(n);
        return dlg && (dlg->isLeaving() || dlg->getTag() == kPopLeavingTag);
    };
    // `first` is captured by value, since a reference to the parameter would dangle after the
    // return.
    rules.first = [first](const eng::Node* dialog, const std::vector<eng::Widget*>& order) -> eng::Widget* {
        if (auto* dlg = dynamic_cast<const CPopDlg*>(dialog)) {
            // Earlier names win: with "a" and "b" listed and just "b" in the order, "b" is taken.
            for (const char* name : dlg->firstFocusNames())
                if (eng::Widget* w = focusNamed(order, name)) return w;
            return nullptr;
        }
        if (dynamic_cast<const CHowToCard*>(dialog)) return focusNamed(order, "howto_start");
        if (dynamic_cast<const CMessageDlg*>(dialog)) return focusNamed(order, "message_ok");
        return first ? first(order) : nullptr;
    };
    return eng::FocusRing::attachTo(screen, scope, std::move(rules));
}

} // namespace tg
