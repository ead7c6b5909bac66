#pragma once

#include "engine/scene/Node.h"

#include <vector>

namespace engine {
class Touch;
}
class CRVMapUnit;

// A gang of the battle: the player's army, an enemy or a friendly gang. The
// battle field drives gangs only through these operations; the army and
// gang classes of the battle flow override them (the defaults do nothing).
class CRVGangUp : public engine::Node {
public:
    using UnitList = std::vector<CRVMapUnit*>;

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

    // The gang's units, appended to the list (filled at each call; the
    // units belong to the unit pool, so lists are not kept).
    // All of them: the captains' units, then the formation units.
    virtual void getAllUnits(UnitList& units) {
        getCaptains(units);
        getFormationUnits(units);
    }
    // The units of the captain corps, and how many captain corps there are.
    virtual void getCaptains(UnitList&) {}
    virtual int getCaptainsNum() const { return 0; }
    // The units of the formation corps.
    virtual void getFormationUnits(UnitList&) {}

    // The drag condition: the army may be dragged; the battle field clears
    // it on defeat.
    virtual bool satisfyDragCondition() const { return m_bDragCondition; }
    virtual void setDragCondition(bool satisfied) { m_bDragCondition = satisfied; }
    // The four-direction touch: an upward swipe (a touch, or null when the
    // battle sends it, as a won quick-time event does) stores the army's
    // jump order.
    virtual void dragUp(engine::Touch*, int) {}

protected:
    bool m_bWaiting = false;
    bool m_bCheckEnter = false;
    bool m_bDragCondition = false;
    int m_nFightMode = 0;
};
