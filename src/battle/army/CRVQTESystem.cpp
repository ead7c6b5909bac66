/*
 * Runs a timed tap event during which the game is slowed. setWaitingTime starts it by showing the
 * button and shrinking ring and lowering the scheduler's time scale; it ends either in update,
 * when the time runs out, or in QteSuccess, when the button is tapped. m_nResult decides between
 * the two: both act only while it is kPending, so the first to come settles the event. init has to
 * run while the HUD layer exists, or there is nothing to show or tap.
 */
#include "src/battle/army/CRVQTESystem.h"

#include "src/battle/field/lua_RVBattleField.h"

#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"

namespace {

constexpr float kRingScale = 0.4f;
constexpr float kRingEndScale = 0.2f;
constexpr float kButtonScale = 0.5f;

engine::Scheduler* scheduler() {
    return engine::Director::sharedDirector()->getScheduler();
}

} // namespace

CRVQTESystem* CRVQTESystem::m_pMe = nullptr;

CRVQTESystem* CRVQTESystem::share() {
    if (!m_pMe) {
        m_pMe = new CRVQTESystem();
        scheduler()->scheduleUpdateForTarget(m_pMe, 0, false);
    }
    return m_pMe;
}

void CRVQTESystem::purge() {
    if (!m_pMe) return;
    CRVQTESystem* me = m_pMe;
    // The shared pointer is cleared and the update unscheduled before the release, so neither
    // share nor the scheduler can reach an object that is going away.
    m_pMe = nullptr;
    scheduler()->unscheduleUpdateForTarget(me);
    // A purge while the event waits must not leave the game slowed.
    if (me->m_nResult == kPending) setTimeScale(1);
    me->release();
}

CRVQTESystem::~CRVQTESystem() {
    if (m_pRing) m_pRing->release();
}

void CRVQTESystem::setTimeScale(float scale) {
    scheduler()->setTimeScale(scale);
}

void CRVQTESystem::init() {
    engine::Node* hud = lua_RVBattleField::getGameUILayer();
    if (!hud) return;
    const engine::Size win = engine::Director::sharedDirector()->getWinSize();
    const engine::Point at = hud->convertToNodeSpace(engine::Point(win.width * 0.5f, win.height * 0.4f));
    if (m_pRing) m_pRing->release();
    m_pRing = engine::Sprite::create("map/QTE_Button2.png");
    if (m_pRing) {
        // The ring is retained here besides being a child of the HUD, so a second init and the
        // destructor each have a reference to release.
        m_pRing->retain();
        m_pRing->setScale(kRingScale);
        m_pRing->setPosition(at);
        hud->addChild(m_pRing, 4);
        m_pRing->setVisible(false);
    }
    engine::MenuItemImage* item = engine::MenuItemImage::create(
        "map/QTE_Button1.png", "", "", this, static_cast<engine::SEL_MenuHandler>(&CRVQTESystem::QteSuccess));
    m_pMenu = item ? engine::Menu::createWithItems({item}) : engine::Menu::create();
    if (item) {
        item->setScale(kButtonScale);
        item->setPosition(at);
    }
    // A menu is placed at the window's centre by default; at the origin, the item's position
    // counts in HUD coordinates, like the ring's.
    m_pMenu->setPosition(engine::Point(0, 0));
    hud->addChild(m_pMenu, 5);
    m_pMenu->setVisible(false);
}

void CRVQTESystem::setWaitingTime(float seconds) {
    m_nResult = kPending;
    // update receives time already scaled by the scheduler, so the limit is scaled to match. At a
    // scale of 0.5, for instance, 2 real seconds would count as 1. The ring's actions get the same
    // duration and finish as the time runs out.
    m_fRemaining = seconds * kSlowScale;
    showButton(seconds * kSlowScale);
    setTimeScale(kSlowScale);
}

void CRVQTESystem::showButton(float duration) {
    if (m_pMenu) m_pMenu->setVisible(true);
    if (!m_pRing) return;
    m_pRing->setVisible(true);
    m_pRing->runAction(engine::Spawn::createWithTwoActions(engine::RotateBy::create(duration, 90),
                                                           engine::ScaleTo::create(duration, kRingEndScale)));
}

void CRVQTESystem::hideButton() {
    if (m_pMenu) m_pMenu->setVisible(false);
    if (!m_pRing) return;
    m_pRing->setVisible(false);
    // A tap can come while the ring is still shrinking, so its actions are stopped before the
    // scale is put back for the next event.
    m_pRing->stopAllActions();
    m_pRing->setScale(kRingScale);
}

void CRVQTESystem::update(float dt) {
    if (m_nResult != kPending) return;
    if (m_fRemaining > 0) m_fRemaining -= dt;
    if (m_fRemaining > 0) return;
    m_nResult = kTimedOut;
    hideButton();
    setTimeScale(1);
}

void CRVQTESystem::QteSuccess(engine::Object*) {
    // A tap after the time-out finds the button hidden and does nothing.
    if (m_nResult != kPending) return;
    m_nResult = kSuccess;
    m_fRemaining = 0;
    hideButton();
    // Result, button and speed are settled before the field is told, so a new event started from
    // QteNotify would not be undone here. A time-out makes no such call.
    setTimeScale(1);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->QteNotify(true);
}
