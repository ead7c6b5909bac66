/*
 * Runs a small state machine over a touch: ccTouchBegan selects, ccTouchMoved starts a drag once
 * the finger leaves the sprite, and ccTouchEnded closes the drag or the hold. Moves and ends are
 * ignored unless m_bSelected is set. The static selected pointer is shared by all instances, and a
 * sprite clears it only while it points to itself.
 */
#include "src/ui/CRVDragTouchSprite.h"

#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"

CRVDragTouchSprite* CRVDragTouchSprite::m_pSelectedSprite = nullptr;

CRVDragTouchSprite::CRVDragTouchSprite() {
    reset();
}

CRVDragTouchSprite::CRVDragTouchSprite(lua_State* L) : lua_Sprite(L) {
    reset();
}

// The selected sprite is not retained: a sprite that goes lets go of it.
CRVDragTouchSprite::~CRVDragTouchSprite() {
    forgetSelection();
}

void CRVDragTouchSprite::reset() {
    setEnableLuaTouch(true);
    m_bSelected = false;
    m_bDragging = false;
}

void CRVDragTouchSprite::forgetSelection() {
    if (m_pSelectedSprite == this) m_pSelectedSprite = nullptr;
}

void CRVDragTouchSprite::onEnter() {
    if (getRegisterOnEnter())
        engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
            this, getTouchPriorityStr(true), true);
    engine::Node::onEnter();
}

void CRVDragTouchSprite::onExit() {
    if (getRegisterOnEnter()) engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    forgetSelection();
    engine::Node::onExit();
}

bool CRVDragTouchSprite::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!enableTouchForBattle() || !engine::Node::isAllParentVisible(this)) return false;
    if (containsTouchLocation(touch)) {
        // A sprite that is still selected claims the touch without asking onSelected again.
        if (m_bSelected) return true;
        if (!onSelected()) return false;
        m_bSelected = true;
        m_pSelectedSprite = this;
        return true;
    }
    if (!m_bSelected) return false;
    // A touch outside ends the selection first; onSelectedEnd then decides only whether the touch
    // is claimed. The default declines it.
    onUnSelected();
    m_bSelected = false;
    forgetSelection();
    return onSelectedEnd(touch, event);
}

void CRVDragTouchSprite::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (!getEnableLuaTouch() || !m_bSelected) return;
    if (!containsTouchLocation(touch)) {
        if (!m_bDragging) {
            onDragBegin(touch, event);
            m_bDragging = true;
        } else {
            onDraging(touch, event);
        }
        return;
    }
    if (!m_bDragging) return;
    // Back inside during a drag. The base hook deselects and returns true, so later moves are
    // ignored; an override returning false keeps the drag going.
    if (onDragBack(touch, event)) {
        m_bDragging = false;
        forgetSelection();
    } else {
        onDraging(touch, event);
    }
}

void CRVDragTouchSprite::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!getEnableLuaTouch() || !m_bSelected) return;
    if (m_bDragging) {
        // The base hook clears m_bSelected; it is not cleared here, so an override of onDragEnd
        // has to do it to end the selection.
        onDragEnd(touch, event);
        m_bDragging = false;
        forgetSelection();
        return;
    }
    // Released without a drag: onLeaveHold is called here, and onUnSelected is not.
    onLeaveHold();
    m_bSelected = false;
    forgetSelection();
}

void CRVDragTouchSprite::onDragEnd(engine::Touch*, engine::Event*) {
    m_bSelected = false;
    onUnSelected();
}

bool CRVDragTouchSprite::onDragBack(engine::Touch*, engine::Event*) {
    m_bSelected = false;
    onUnSelected();
    return true;
}
