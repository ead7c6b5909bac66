/*
 * Chooses what a monster closes on and when it may do so. A target seen by the eye comes first,
 * then the flag bearer of the invading team. closeEnd sets a pause flag that makes close do
 * nothing while the eye still sees a target; finding the view empty, marching or a reset clears
 * it.
 */
#include "src/battle/units/CRVSpriteMoveEvil.h"

#include "src/battle/field/CRVGangUp.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>

using engine::Point;

namespace {

lua_CRVSpriteAI* seenByEye(lua_CRVSpriteAI* host) {
    CRVSpriteTargetList* list = host ? host->getTargetFromEye(1, nullptr) : nullptr;
    return list ? list->get() : nullptr;
}

} // namespace

lua_CRVSpriteAI* CRVSpriteMoveEvil::getRealCloseTarget() {
    if (lua_CRVSpriteAI* seen = seenByEye(getUnit())) return seen;
    lua_CRVSpriteAI* invader = teamInvader();
    CRVGangUp* team = invader ? invader->getTeam() : nullptr;
    CRVMapUnit* flagman = team ? team->getFlagman() : nullptr;
    return flagman ? dynamic_cast<lua_CRVSpriteAI*>(flagman->getUnitNode()) : nullptr;
}

// Keeps d inside the confront band, the arrival threshold plus one in from each edge. With tiles
// 100 wide, a threshold of 5 and a band of 1 to 3 tiles, d = 50 becomes 106 and d = 400 becomes
// 294. For a band of 1 to 1 the upper bound would be 94, so it is raised to 106, as std::clamp
// needs ordered bounds.
float CRVSpriteMoveEvil::closeOrigin(const Point& confrontDistance, float d) {
    const float w = tileSize().width, a = m_fArrivalThreshold;
    const float low = confrontDistance.x * w + a + 1;
    const float high = confrontDistance.y * w - a - 1;
    return std::clamp(d, low, std::max(low, high));
}

bool CRVSpriteMoveEvil::isEnableClose() {
    if (!m_bClosePause) return true;
    if (seenByEye(getUnit())) return false;
    m_bClosePause = false;
    return true;
}

void CRVSpriteMoveEvil::close(int status) {
    if (isEnableClose()) CRVSpriteMoveTroopRemote::close(status);
}

void CRVSpriteMoveEvil::closeEnd() {
    m_bClosePause = true;
    setMoveDestn(nullptr, nullptr, nullptr, 0);
}

void CRVSpriteMoveEvil::march() {
    m_bClosePause = false;
    setMoveDestn(nullptr, nullptr, nullptr, 0);
    m_nMoveDirection = m_nDirection;
    m_nMoveStatus = enumMarch;
    setMoveSpeed(m_walkVector);
    setVariableEaseIn(0.2f);
}

void CRVSpriteMoveEvil::moveBack() {
    lua_CRVSpriteAI* host = getUnit();
    if (!host || isBackInTeam()) return;
    if (!host->isFaceToDirection(side())) host->turnAround();
    setMoveSpeed(m_walkVector);
    const Point sortie = host->getSortiePos(host->getParent());
    setMoveDestn(host->getParent(), &sortie, nullptr, enumMoveBack);
}

void CRVSpriteMoveEvil::reset() {
    CRVSpriteMoveTroopRemote::reset();
    m_bClosePause = false;
}
