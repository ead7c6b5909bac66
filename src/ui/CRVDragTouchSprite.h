#pragma once

#include "src/ui/lua_Sprite.h"

// A script sprite that turns raw touches into select, drag, drag-back and
// release hooks for its subclasses: one touch at a time, swallowed while
// it is claimed. One drag-touch sprite at a time is the selected one.
class CRVDragTouchSprite : public lua_Sprite {
public:
    CRVDragTouchSprite();
    // The script sprite's constructor (autoreleased).
    explicit CRVDragTouchSprite(lua_State* L);
    ~CRVDragTouchSprite() override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnter() override;
    void onExit() override;

    // --- the hooks, in slot order ---
    virtual void onDraging(engine::Touch*, engine::Event*) {}
    virtual void onDragBegin(engine::Touch*, engine::Event*) {}
    // Ends the selection.
    virtual void onDragEnd(engine::Touch* touch, engine::Event* event);
    // Ends the selection; true ends the drag.
    virtual bool onDragBack(engine::Touch* touch, engine::Event* event);
    // Whether a touch inside may select the sprite.
    virtual bool onSelected() { return false; }
    // Whether a touch outside a selected sprite is claimed.
    virtual bool onSelectedEnd(engine::Touch* touch, engine::Event* event) {
        return onSelectedHit(touch, event);
    }
    virtual bool onSelectedHit(engine::Touch*, engine::Event*) { return false; }
    virtual void onUnSelected() {}
    virtual void onLeaveHold() {}
    virtual bool enableTouchForBattle() { return true; }

    void reset();
    bool isSelected() const { return m_bSelected; }
    bool isDragging() const { return m_bDragging; }
    static CRVDragTouchSprite* getSelectedSprite() { return m_pSelectedSprite; }

protected:
    bool m_bSelected = false;
    bool m_bDragging = false;

private:
    void forgetSelection();

    static CRVDragTouchSprite* m_pSelectedSprite;
};
