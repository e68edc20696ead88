/*
 * Fits backgrounds to the view and keeps the sound buttons' look in step with two stored switches.
 * A switch with no stored value counts as on. showSoundSwitchState greys but never ungreys, so it
 * relies on buttons still in their normal look.
 */
#include "ui/ScreenUtil.h"

#include "app/AppGlobals.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"

namespace tg {

eng::Sprite* addStretchedBackground(eng::Node* parent, const char* file, const eng::Vec2& centre, int tag) {
    auto* bg = eng::Sprite::create(file);
    bg->setPosition(centre);
    eng::Size s = bg->getContentSize();
    // A 400x800 picture in a 600x1000 view scales by 1.5 and 1.25; a zero size skips the division.
    if (s.width > 0 && s.height > 0) bg->setScale(g_viewSize.width / s.width, g_viewSize.height / s.height);
    parent->addChild(bg, 0, tag);
    return bg;
}

eng::Vec2 designCentre() { return g_vStart + eng::Vec2(g_designSize.width / 2, g_designSize.height / 2); }

void showSoundSwitchState(eng::Node* parent) {
    auto& store = eng::UserDefault::getInstance();
    if (!store.getBoolForKey(kKeySoundBg, true))
        if (auto* b = parent->getChildByName<eng::Button>("music")) Normal2Gray(b->getRendererNormal());
    if (!store.getBoolForKey(kKeySoundOther, true))
        if (auto* b = parent->getChildByName<eng::Button>("sound")) Normal2Gray(b->getRendererNormal());
}

void toggleSoundSwitch(eng::Button* button, bool music) {
    // The state before the press, so the new one is !on.
    bool on = eng::UserDefault::getInstance().getBoolForKey(music ? kKeySoundBg : kKeySoundOther, true);
    if (on)
        Normal2Gray(button->getRendererNormal());
    else
        Gray2Normal(button->getRendererNormal());
    SetSoundAndMusic(!on, music);
}

} // namespace tg
