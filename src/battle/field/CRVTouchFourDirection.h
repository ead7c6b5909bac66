#pragma once

#include "src/battle/field/CRVTouchTemplate.h"

#include "engine/base/Geometry.h"

// One finger on a node becomes either a click or one of four drags: a move
// of more than one percent of the view's frame width from the touch-down
// point is a drag along the larger axis (a diagonal counts as vertical);
// a touch that never moved that far and ends is a click.
class CRVTouchFourDirection : public CRVTouchTemplate {
public:
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool containsTouchLocation(engine::Touch*) override { return true; }
    virtual bool satisfyTouchCondition() { return true; }
    virtual bool satisfyDragCondition() { return true; }
    virtual void click(engine::Touch*, float) {}
    virtual void dragLeft(engine::Touch*, int) {}
    virtual void dragRight(engine::Touch*, int) {}
    virtual void dragUp(engine::Touch*, int) {}
    virtual void dragDown(engine::Touch*, int) {}

    // The width the drag threshold is measured against: the view's frame
    // width, else the window's.
    static float frameWidth();

    const engine::Point& getTouchDownPoint() const { return m_touchDown; }

private:
    engine::Point m_touchDown; // in view coordinates, y downwards
};
