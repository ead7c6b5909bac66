/*
 * Supplies the behaviour that corps and armies share: scene registration, slot lookup, unit
 * creation and removal, and the walk up to the root team. m_members decides who belongs to the
 * team, while m_slots only maps nodes to points, so a lookup has to consult both. Entering the
 * scene registers for updates and touches, and leaving it undoes both.
 */
#include "src/battle/field/CRVGangUp.h"

#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/DrawPrimitives.h"

#include <algorithm>

CRVGangUp::CRVGangUp() {
    setAnchorPoint(engine::Point(0.5f, 0.5f));
}

CRVGangUp::~CRVGangUp() {
    // This drops plain pointers only; no member is released here.
    m_slots.clear();
    m_members.clear();
}

void CRVGangUp::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
    engine::Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(
        this, getTouchPriorityStr(true), false);
}

void CRVGangUp::onExit() {
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    unscheduleUpdate();
    engine::Node::onExit();
}

void CRVGangUp::update(float dt) {
    m_fElapsed += dt;
}

void CRVGangUp::draw() {
    engine::Node::draw();
    if (!CRVBattleDebugSwitches::share()->m_bDebugDrawGang) return;
    const bool child = m_pParentTeam != nullptr;
    const bool ours = m_nSide >= 1;
    namespace dp = engine::DrawPrimitives;
    // Red marks a team with a parent, green a side of 1 or more, blue any other side. A child team
    // on side 1 is yellow and 2 wide; a root team on side -1 is blue and 5 wide.
    dp::drawColor4F(child ? 1.0f : 0.0f, ours ? 1.0f : 0.0f, ours ? 0.0f : 1.0f, 1.0f);
    dp::lineWidth(child ? 2.0f : 5.0f);
    const engine::Size& size = getContentSize();
    dp::drawRect(engine::Point(), engine::Point(size.width, size.height));
    dp::lineWidth(1.0f);
    dp::drawColor4F(1.0f, 1.0f, 1.0f, 1.0f);
}

bool CRVGangUp::isMember(const engine::Node* node) const {
    return node && std::find(m_members.begin(), m_members.end(), node) != m_members.end();
}

engine::Point CRVGangUp::getUnitPos(const engine::Node* member) {
    auto found = m_slots.find(member);
    // setUnitPos() does not check membership and a slot can remain after its node leaves
    // m_members, so a found slot alone is not enough.
    if (found != m_slots.end() && isMember(member)) return found->second;
    // A node that is no member gets no slot: entering one would keep a
    // pointer that may outlive the node.
    ENGINE_ASSERT(false, "getUnitPos ! ");
    return engine::Point();
}

engine::Node* CRVGangUp::createUnitSprite(const std::string& name, const std::string& configName,
                                          const engine::Point& cell, int side) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return nullptr;
    if (side == field->getPlayerSide())
        return field->createSprite(cell.x, cell.y, name, configName, -1, true);
    return field->createReverseSprite(cell.x, cell.y, name, configName, -1, true);
}

int CRVGangUp::getTroopPriority(int armyBaseType) {
    switch (armyBaseType) {
    case 1:
        return 5;
    case 2:
        return 3;
    case 4:
        return 1;
    default:
        // Base type 3 has no priority and ends here too.
        ENGINE_ASSERT(false, "getTroopPriority ! wrong sign for get troop priority");
        return 0;
    }
}

CRVGangUp* CRVGangUp::getRootTeam() {
    CRVGangUp* team = this;
    // Parent links form a chain of at most army -> corps; the bound only
    // guards against a cycle made by mistake.
    for (int depth = 0; team->m_pParentTeam && depth < 64; ++depth)
        team = team->m_pParentTeam;
    // A team without a parent is its own root; after 64 steps the team reached so far is returned.
    return team;
}

float CRVGangUp::getTailPos() {
    CRVMapUnit* flagman = getFlagman();
    if (!flagman) return 0;
    const engine::Rect box = flagman->getUnitCollisionBox();
    // For a box from x 100 to 140, side -1 gives 140 and side 1 gives 100; side 0 counts with the
    // positive sides.
    return m_nSide < 0 ? box.getMaxX() : box.getMinX();
}

bool CRVGangUp::isTargetValid(CRVMapUnit* unit) {
    return unit && unit->getUnitHP() > 0 && unit->isUnitActive() && unit->isUnitDetectable();
}

void CRVGangUp::trashUnitSprite(CRVMapUnit* unit) {
    if (!unit || unit->getUnitHP() <= 0) return;
    // The link is cut while the unit is still in use, before it goes back to the pool. m_members
    // and m_slots are not touched here, so removing the unit from them is up to the caller.
    unit->setTeam(nullptr);
    unit->trashUnitNow();
}

void CRVGangUp::log(const char* text) {
    // The text is passed as an argument, not as the format, so a percent sign in it prints as it
    // stands.
    engine::log("%s", text ? text : "");
}
