/*
 * Picks the row a unit stands in. Heroes on the player's side, once the plot has finished, are
 * spread over rows 1 to 3 according to the heroes already placed; other units draw a random row
 * from their own lane range. Placed heroes are remembered by weak reference, unit id and row, and
 * entries whose unit is gone or reused are dropped before each placement, so the counts cover
 * current heroes only.
 */
#include "src/battle/field/CRVCheckSpriteLayout.h"

#include "src/battle/field/CRVBattlePlotServices.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

CRVCheckSpriteLayout* g_pLayout = nullptr;

bool isRow(float value, int row) {
    return std::fabs(value - static_cast<float>(row)) < FLT_EPSILON;
}

} // namespace

CRVCheckSpriteLayout* CRVCheckSpriteLayout::share() {
    if (!g_pLayout) {
        g_pLayout = new CRVCheckSpriteLayout();
        g_pLayout->init();
    }
    return g_pLayout;
}

void CRVCheckSpriteLayout::purge() {
    delete g_pLayout;
    g_pLayout = nullptr;
}

void CRVCheckSpriteLayout::init() {
    m_vecPlacedHeroes.clear();
    m_nPlacedHeroes = 0;
}

void CRVCheckSpriteLayout::calculSpriteLayout(CRVMapUnit* unit) {
    if (!unit) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    const bool heroRule = CRVBattlePlotServices::shared()->isPlotFinished() && unit->getHeroKind() != 0 &&
                          field && unit->getUnitSide() == field->getPlayerSide() &&
                          field->getChapterType() != 9998;
    if (!heroRule) {
        calculNormalLayout(unit);
        return;
    }
    // In this chapter type a hero that already has a nonzero lane keeps it and is not recorded.
    if (field->getChapterType() == 3 && !isRow(unit->getLane(), 0)) return;
    calculHeroLayout(unit);
}

float CRVCheckSpriteLayout::randomRow(CRVMapUnit* unit) const {
    const engine::Point range = unit->getLaneRange();
    // Both ends are included: a range of 1 to 3 gives a count of 3, and the remainders 0 to 2
    // become rows 1 to 3.
    const int count = static_cast<int>(range.y - range.x) + 1;
    // Drawn before the count is checked, so each call uses up exactly one number even for an empty
    // range, which answers its lower end.
    const int draw = BF_rand();
    return count > 0 ? range.x + static_cast<float>(draw % count) : range.x;
}

void CRVCheckSpriteLayout::calculNormalLayout(CRVMapUnit* unit) {
    if (unit) unit->setLane(randomRow(unit));
}

void CRVCheckSpriteLayout::dropRecycledHeroes() {
    auto recycled = [](const PlacedHero& hero) {
        auto* unit = dynamic_cast<CRVMapUnit*>(hero.node.get());
        // The pool can hand the same node out as another unit, which only the id reveals.
        return !unit || unit->getUnitId() != hero.unitId;
    };
    m_vecPlacedHeroes.erase(std::remove_if(m_vecPlacedHeroes.begin(), m_vecPlacedHeroes.end(), recycled),
                            m_vecPlacedHeroes.end());
    m_nPlacedHeroes = static_cast<int32_t>(m_vecPlacedHeroes.size());
}

int CRVCheckSpriteLayout::getPlacedHeroCount() {
    dropRecycledHeroes();
    return m_nPlacedHeroes;
}

int CRVCheckSpriteLayout::countRow(int row) const {
    // Counts the rows recorded at placement; a later lane change does not alter them.
    return static_cast<int>(std::count_if(m_vecPlacedHeroes.begin(), m_vecPlacedHeroes.end(),
                                          [row](const PlacedHero& hero) { return isRow(hero.row, row); }));
}

void CRVCheckSpriteLayout::calculHeroLayout(CRVMapUnit* unit) {
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    if (!node) return;
    // Must precede the search below, or a reused node would pass for a hero already placed.
    dropRecycledHeroes();
    for (const PlacedHero& hero : m_vecPlacedHeroes)
        if (hero.node.get() == node) return;
    // Chosen before the hero is recorded, so the counts cover only the others.
    const float row = rowByPlacedHeroes(unit);
    unit->setLane(row);
    m_vecPlacedHeroes.push_back({engine::WeakRef<engine::Node>(node), unit->getUnitId(), row});
    ++m_nPlacedHeroes;
}

float CRVCheckSpriteLayout::rowByPlacedHeroes(CRVMapUnit* unit) {
    const int a = countRow(1), b = countRow(2), c = countRow(3);
    // The case is the number of heroes already standing. Only the random draws and the second hero
    // look at the unit's lane range; the other rows are fixed.
    switch (m_nPlacedHeroes) {
    case 0:
    case 3:
        return randomRow(unit);
    case 1:
        if (a > 0) return 2;
        if (b > 0) {
            const engine::Point range = unit->getLaneRange();
            // Row 2 is taken, so an end of the range is used: 1 to 3 gives 1, while 2 to 3 gives
            // 3.
            return isRow(range.x, 2) ? range.y : range.x;
        }
        return 2;
    case 2:
        // The lowest empty row: with heroes in rows 1 and 2 this is 3.
        return a == 0 ? 1 : (b == 0 ? 2 : 3);
    case 4: {
        // The rows not holding exactly two heroes; the draw picks one of the
        // first two, and a draw past the list takes its first entry (never
        // row 0).
        std::vector<int> open;
        // Counts of 2, 1 and 1 leave rows 2 and 3 to draw from; 2, 2 and 0 leave only row 3, which
        // both draws then give.
        for (int row : {1, 2, 3})
            if ((row == 1 ? a : row == 2 ? b : c) != 2) open.push_back(row);
        const std::size_t position = static_cast<std::size_t>(BF_rand() % 2);
        if (open.empty()) return 2;
        return static_cast<float>(position < open.size() ? open[position] : open.front());
    }
    default:
        // Reached with five or more heroes already placed; further ones all go to row 2.
        engine::log("the heros count  > 5");
        return 2;
    }
}

int CRVCheckSpriteLayout::checkHeroPriority(CRVMapUnit* unit) const {
    // A null unit counts as priority 0 and so falls in the last group, 3.
    const int priority = unit ? unit->getPriority() : 0;
    if (priority == 1) return 1;
    return priority == 2 || priority == 3 ? 2 : 3;
}

int CRVCheckSpriteLayout::checkHeroType(CRVMapUnit* unit) const {
    return unit && unit->getHeroKind() == 2 ? 20 : 10;
}
