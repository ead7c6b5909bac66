#pragma once

#include "engine/director/TouchDelegate.h"

// The touch delegate of teams: a touch delegate with the touch part of
// the script widgets' proxy (the script touch switch, the node test and the
// touched flag) and a click-candidate flag. A cancelled touch is handled as
// an ended one, as the proxy does.
class CRVTouchTemplate : public engine::TouchDelegate {
public:
    ~CRVTouchTemplate() override = default;

    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override { ccTouchEnded(touch, event); }

    virtual void setEnableLuaTouch(bool enable) { m_bEnableLuaTouch = enable; }
    virtual bool getEnableLuaTouch() { return m_bEnableLuaTouch; }
    virtual bool containsTouchLocation(engine::Touch*) { return false; }

    bool isTouched() const { return m_bIsTouched; }
    bool isClickCandidate() const { return m_bClickCandidate; }

protected:
    bool m_bEnableLuaTouch = true;
    bool m_bIsTouched = false;
    bool m_bClickCandidate = false;
};
