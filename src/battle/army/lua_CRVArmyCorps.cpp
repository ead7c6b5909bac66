// How the army makes its corps, reads their units and passes them its
// drags.

#include "src/battle/army/CRVCorps.h"
#include "src/battle/army/lua_CRVArmy.h"

CRVGangUp* lua_CRVArmy::makeCorps() {
    return CRVCorps::create();
}

CRVGangUp* lua_CRVArmy::newCorps(bool captain) {
    CRVGangUp* corps = makeCorps();
    if (!corps) return nullptr;
    if (engine::Node* parent = getParent()) parent->addChild(corps, getZOrder());
    corps->setContentSize(getContentSize());
    corps->setPosition(getTailPos(), getPositionY());
    corps->setSide(getSide());
    corps->setParentTeam(this);
    corps->setLevelOrder(getLevelOrder());
    if (captain) {
        m_captains.emplace_back(corps);
    } else {
        m_formation.emplace_back(corps);
        m_members.push_back(corps);
    }
    return corps;
}

// A corps' drags each set its control order, which tells whether a unit
// took it; a team of another kind only hears the drag.
bool lua_CRVArmy::dragCorps(CRVGangUp* corps, CorpsDrag drag, engine::Touch* touch, int order) {
    if (auto* ours = dynamic_cast<CRVCorps*>(corps)) return ours->setControlOrder(order);
    (corps->*drag)(touch, order);
    return false;
}

CRVGangUp::UnitList lua_CRVArmy::unitsOf(CRVGangUp* corps) {
    UnitList units;
    if (auto* ours = dynamic_cast<CRVCorps*>(corps)) {
        ours->appendUnits(units);
        return units;
    }
    if (corps)
        for (engine::Node* member : corps->getMembers())
            if (auto* unit = dynamic_cast<CRVMapUnit*>(member)) units.push_back(unit);
    return units;
}

lua_CRVSpriteAI* lua_CRVArmy::firstUnitOf(CRVGangUp* corps) {
    const UnitList units = unitsOf(corps);
    return units.empty() ? nullptr : dynamic_cast<lua_CRVSpriteAI*>(units.front());
}
