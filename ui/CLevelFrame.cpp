#include "ui/CLevelFrame.h"

#include <algorithm>
#include <cstdio>

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Slider.h"
#include "ui/CPlayLevels.h"
#include "ui/CPopDlg.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {} // namespace

CLevelFrame::CLevelFrame(LevelSettings settings) : settings_(settings) {}

bool CLevelFrame::init() {
    if (!Layer::init()) return false;
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    const bool timed = settings_.scoring == LevelSettings::Scoring::Timed;
    m_bPause = m_bGameOver = false;
    m_nScore = 0;

    m_szScoreKey = settings_.gridSize > 0 ? scoreKey(g_ePlayType, settings_.gridSize) : scoreKey(g_ePlayType);
    m_nBestScore = eng::UserDefault::getInstance().getIntegerForKey(m_szScoreKey, timed ? kNoTimeYet : 0);
    m_fBestAtStart = static_cast<float>(m_nBestScore);

    addStretchedBackground(this, "my/bg/bg2.jpg", g_vStart + eng::Vec2(225, 400));

    auto* panel = eng::Sprite::create("my/btn/score.png");
    eng::Size ps = panel->getContentSize();
    m_fPanelHeight = ps.height;
    panel->setPosition(viewW / 2, viewH - ps.height / 2);
    addChild(panel, 1, "score");
    eng::Label* text = nullptr;
    if (settings_.leftAlignedScore) {
        text = eng::Label::createWithTTF("", kFontFile, 45, ps, eng::TextHAlignment::LEFT,
                                         eng::TextVAlignment::BOTTOM);
        text->setAnchorPoint({0, 0});
        text->setPosition(15, 8);
    } else {
        text = eng::Label::createWithTTF("", kFontFile, 50, ps, eng::TextHAlignment::CENTER,
                                         eng::TextVAlignment::BOTTOM);
        text->setAnchorPoint({0.5f, 0});
        text->setPosition(ps.width / 2, 5);
    }
    text->setColor({210, 237, 226});
    panel->addChild(text, 1, "sub_score");
    setScoreText(0, m_nBestScore);

    if (settings_.timeBar) {
        auto* bar = eng::Slider::create();
        bar->loadBarTexture("my/btn/JinDu.png");
        bar->loadProgressBarTexture("my/btn/JinDu.png");
        bar->loadSlidBallTextures("my/btn/JinDu2.png");
        bar->setPercent(0);
        float barH = bar->getContentSize().height;
        bar->setPosition(viewW / 2, viewH - ps.height - barH / 2 - 5);
        bar->setTouchEnabled(false); // a bar, not a control
        addChild(bar, 2, "jin_du");
        bar->getSlidBallRenderer()->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::ScaleTo::create(1.0f, 0.9f, 1.1f), eng::ScaleTo::create(1.0f, 1.1f, 0.9f))));
        m_pJinDu = bar;
    }

    if (!timed) schedule([this](float dt) { UpdateScore(dt); }, "UpdateScore");

    if (!buildGame()) return false;

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) { onKeyReleased(static_cast<int>(code)); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
    scheduleUpdate();
    return true;
}

void CLevelFrame::setScoreText(int first, int second) {
    auto* panel = getChildByName("score");
    auto* text = panel ? panel->getChildByName<eng::Label>("sub_score") : nullptr;
    if (!text) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d / %d", first, second);
    text->setString(buf);
}

void CLevelFrame::update(float dt) {
    m_fAdTime += dt;
    if (m_fAdTime >= kAdCheckSeconds) {
        m_fAdTime = 0;
        AdmobHelper::checkLoad();
    }
    if (m_bPause || m_bGameOver) return;
    if (settings_.scoring == LevelSettings::Scoring::Timed) {
        m_fTime += dt;
        if (m_fTime >= kMaxElapsedSeconds) {
            m_bGameOver = true;
            popupLayer();
            return;
        }
        setScoreText(static_cast<int>(m_fTime), m_nBestScore);
    }
    if (m_pJinDu) {
        if (m_pJinDu->getPercent() >= 100) {
            m_bGameOver = true;
            popupLayer();
            return;
        }
        m_pJinDu->setPercent(std::min(100.0f, m_pJinDu->getPercent() + dt * 100 / kTimeBarSeconds));
    }
    gameTick(dt);
}

void CLevelFrame::AddScoreAction(int points) {
    if (m_pJinDu)
        m_pJinDu->setPercent(std::max(0.0f, m_pJinDu->getPercent() - points * settings_.barDropPerPoint));
    if (auto* panel = getChildByName("score"))
        if (auto* text = panel->getChildByName("sub_score")) {
            text->stopAllActions();
            text->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.5f),
                                                  eng::ScaleTo::create(0.3f, 1.0f),
                                                  eng::CallFunc::create([] {})));
        }
    m_nScoreStart = m_nScore;
    m_fShowScore = static_cast<float>(m_nScore);
    m_nScore += points;
    if (m_nBestScore < m_nScore) {
        m_nBestScore = m_nScore;
        eng::UserDefault::getInstance().setIntegerForKey(m_szScoreKey, m_nBestScore);
    }
}

void CLevelFrame::UpdateScore(float dt) {
    if (m_nScore != m_nScoreStart) {
        m_nScoreStart = m_nScore;
        m_fScoreStep = m_nScore - m_fShowScore;
    }
    const float target = static_cast<float>(m_nScore);
    if (m_fScoreStep > 0 && m_fShowScore < target) {
        m_fShowScore = std::min(target, m_fShowScore + 2 * dt * m_fScoreStep);
        setScoreText(static_cast<int>(m_fShowScore), static_cast<int>(m_fBestAtStart));
    } else if (settings_.countDown && m_fScoreStep < 0 && m_fShowScore > target) {
        m_fShowScore = std::max(target, m_fShowScore + 2 * dt * m_fScoreStep);
        setScoreText(static_cast<int>(m_fShowScore), static_cast<int>(m_fBestAtStart));
    }
}

void CLevelFrame::onKeyReleased(int keyCode) {
    if (m_bGameOver) return;
    if (settings_.clickOnKey) PlaySoundAndMusic(kSoundClick);
    if (keyCode != kBackKeyCode) return;
    m_bPause = !m_bPause;
    if (m_bPause) {
        popupLayer();
        return;
    }
    if (auto* dlg = dynamic_cast<CPopDlg*>(getChildByTag(kPopTag))) dlg->ExitPop();
    if (m_pJinDu) m_pJinDu->getSlidBallRenderer()->resumeActions();
}

void CLevelFrame::popupLayer() {
    if (m_pJinDu) m_pJinDu->getSlidBallRenderer()->pauseActions();
    if (eng::Node* old = getChildByTag(kPopTag)) old->setTag(kPopLeavingTag);
    int kind = kPopPause;
    if (m_bGameOver) {
        m_bPause = false;
        kind = kPopFailure;
        auto& store = eng::UserDefault::getInstance();
        if (settings_.scoring == LevelSettings::Scoring::Points) {
            if (static_cast<float>(m_nScore) > m_fBestAtStart) {
                store.setIntegerForKey(m_szScoreKey, m_nScore);
                kind = kPopRecord;
            }
        } else if (m_fTime < static_cast<float>(m_nBestScore)) {
            store.setIntegerForKey(m_szScoreKey, static_cast<int>(m_fTime));
            kind = kPopRecord;
        }
    } else if (!m_bPause) {
        g_ePopType = kPopNone;
        return;
    }
    CPopDlg::openOn(this, &CLevelFrame::PopBtnCallback, kind);
}

void CLevelFrame::PopBtnCallback(eng::Node* node) {
    const std::string& name = node->getName();
    auto* director = eng::Director::getInstance();
    if (name == "home") {
        director->replaceScene(GetCJTX(CPlayLevels::createScene(), g_nQieHuanChangJing - 1));
    } else if (name == "refresh") {
        director->replaceScene(GetCJTX(createSameScene(), g_nQieHuanChangJing));
    } else if (name == "music" || name == "sound") {
        ToggleSoundSwitch(static_cast<eng::Button*>(node), name == "music");
    }
}

} // namespace tg
