#pragma once
// A message drawn by the game itself, over whatever screen runs: a title, lines of text and "OK". The host
// uses it where a system message box may not exist (the best results and the photo advice on a desktop
// without a dialog tool). It swallows every touch and the back key while shown; "OK" or back closes it at
// once, so no button of it outlives the close.
//
// Nodes: the dialog "message", its "message_title", "message_text" and the button "message_ok".

#include <string>

#include "engine/nodes/Layer.h"

namespace tg {

constexpr int kMessageZOrder = 200; // over the pause and result dialog

class CMessageDlg : public eng::Layer {
public:
    // Shows the message on the running screen, replacing one shown there. Null when no scene runs.
    static CMessageDlg* show(const std::string& title, const std::string& text);
    // The message shown on the running screen, if any.
    static CMessageDlg* shown();

    std::string getClassName() const override { return "CMessageDlg"; }
    bool initWith(const std::string& title, const std::string& text);
    void close();
};

} // namespace tg
