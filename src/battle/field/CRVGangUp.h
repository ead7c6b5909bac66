#pragma once

#include "engine/scene/Node.h"

// A gang of the battle: the player's army, an enemy or a friendly gang. The
// battle field drives gangs only through these operations; the army and
// gang classes of the battle flow override them (the defaults do nothing).
class CRVGangUp : public engine::Node {
public:
    // A waiting gang stands still.
    virtual void waiting(bool wait) { m_bWaiting = wait; }
    virtual bool isWaiting() const { return m_bWaiting; }
    virtual bool isFighting() const { return false; }
    virtual void setFightMode(int mode) { m_nFightMode = mode; }
    int getFightMode() const { return m_nFightMode; }
    virtual void setWaking() {}
    virtual void setCameraFollow(bool) {}
    // The enter check shows or hides the army.
    virtual void setCheckEnter(bool check) { m_bCheckEnter = check; }
    bool getCheckEnter() const { return m_bCheckEnter; }

protected:
    bool m_bWaiting = false;
    bool m_bCheckEnter = false;
    int m_nFightMode = 0;
};
