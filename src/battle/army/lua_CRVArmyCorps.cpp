// How the army makes its corps and passes them its drags.

#include "src/battle/army/lua_CRVArmy.h"

CRVGangUp* lua_CRVArmy::makeCorps() {
    return nullptr; // CORPS-PENDING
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

bool lua_CRVArmy::dragCorps(CRVGangUp* corps, CorpsDrag drag, engine::Touch* touch, int order) {
    (corps->*drag)(touch, order);
    return false; // CORPS-PENDING
}
