/*
 * Applies the current weather and terrain through one table of member functions, in two ways told
 * apart by the unit argument. With a unit, an effect changes that unit's values at once; with
 * null, it runs as a field effect at the army's x. The per-step entry adds up time, finds the
 * army's position and calls weather, then terrain. Timed effects share one elapsed time and one
 * last-effect time, while snow goes by distance covered.
 */
#include "src/battle/field/CRVWeatherTerrainMgr.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/scene/Node.h"

#include <vector>

namespace {

CRVWeatherTerrainMgr* g_pWeather = nullptr;

using Value = CRVMapUnit::Value;

void zero(CRVMapUnit* unit, Value value) {
    unit->setUnitValue(value, 0);
}

void twice(CRVMapUnit* unit, Value value) {
    unit->setUnitValue(value, unit->getUnitValue(value) * 2);
}

// The player's army's units, held weakly: a hit may end a unit's part in
// the battle while the others are still to come.
std::vector<engine::WeakRef<engine::Node>> armyUnits() {
    std::vector<engine::WeakRef<engine::Node>> nodes;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVGangUp* army = field ? field->getArmy() : nullptr;
    if (!army) return nodes;
    CRVGangUp::UnitList units;
    army->getAllUnits(units);
    for (CRVMapUnit* unit : units)
        if (unit && unit->getUnitNode()) nodes.emplace_back(unit->getUnitNode());
    return nodes;
}

} // namespace

CRVWeatherTerrainMgr* CRVWeatherTerrainMgr::share() {
    // Made on first use; after purge the next call builds a new manager with no weather or terrain
    // set.
    if (!g_pWeather) g_pWeather = new CRVWeatherTerrainMgr();
    return g_pWeather;
}

void CRVWeatherTerrainMgr::purge() {
    delete g_pWeather;
    g_pWeather = nullptr;
}

CRVWeatherTerrainMgr::CRVWeatherTerrainMgr() {
    initWeather();
    initTerrain();
}

void CRVWeatherTerrainMgr::initWeather() {
    // Weather and terrain kinds share one map because their enum values do not overlap (0 to 8 and
    // 100 to 106).
    m_mapEffects[Weather_Rain] = &CRVWeatherTerrainMgr::callRain;
    m_mapEffects[Weather_Thunder] = &CRVWeatherTerrainMgr::callThunder;
    m_mapEffects[Weather_Ogre] = &CRVWeatherTerrainMgr::callOgre;
    m_mapEffects[Weather_Hot] = &CRVWeatherTerrainMgr::callHot;
    m_mapEffects[Weather_Wind_Left] = &CRVWeatherTerrainMgr::callWind_Left;
    m_mapEffects[Weather_Wind_Right] = &CRVWeatherTerrainMgr::callWind_Right;
    m_mapEffects[Weather_Tornado] = &CRVWeatherTerrainMgr::callTornado;
    m_mapEffects[Weather_Blizzard] = &CRVWeatherTerrainMgr::callBlizzard;
}

void CRVWeatherTerrainMgr::initTerrain() {
    m_mapEffects[Terrain_Prairie] = &CRVWeatherTerrainMgr::inPrairie;
    m_mapEffects[Terrain_Snow] = &CRVWeatherTerrainMgr::inSnow;
    m_mapEffects[Terrain_Volcano] = &CRVWeatherTerrainMgr::inVolcano;
    m_mapEffects[Terrain_Swamp] = &CRVWeatherTerrainMgr::inSwamp;
    m_mapEffects[Terrain_Desert] = &CRVWeatherTerrainMgr::inDesert;
    m_mapEffects[Terrain_Valley] = &CRVWeatherTerrainMgr::inValley;
}

void CRVWeatherTerrainMgr::call(int32_t kind, float x, CRVMapUnit* unit) {
    auto it = m_mapEffects.find(kind);
    // A kind without an entry, such as Weather_None, is ignored.
    if (it != m_mapEffects.end()) (this->*(it->second))(x, unit);
}

void CRVWeatherTerrainMgr::affectSprite(CRVMapUnit* unit) {
    if (!unit) return;
    // Weather and terrain both apply to the same unit, so rain over a swamp runs callRain twice
    // and doubles ThunderAp twice. The x passed is 0 because the unit branches do not use it.
    if (m_eWeatherType == Weather_Rain || m_eWeatherType == Weather_Hot || m_eWeatherType == Weather_Blizzard)
        call(m_eWeatherType, 0, unit);
    if (m_eTerrainType == Terrain_Swamp || m_eTerrainType == Terrain_Desert) call(m_eTerrainType, 0, unit);
}

void CRVWeatherTerrainMgr::affectBattleField(float x) {
    if (m_eWeatherType != Weather_None && m_eWeatherType != Weather_Rain && m_eWeatherType != Weather_Hot)
        call(m_eWeatherType, x, nullptr);
    // Runs after the weather and measures against the same last-effect time, so a weather step
    // that has just fired restarts the terrain's period too. Swamp and desert also arrive here,
    // but do nothing without a unit.
    if (m_eTerrainType != Terrain_None) call(m_eTerrainType, x, nullptr);
}

void CRVWeatherTerrainMgr::updateTime(float dt) {
    // Time adds up even while there is no field or army, before the early return.
    m_fElapsed += dt;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVGangUp* army = field ? field->getArmy() : nullptr;
    if (!army) return;
    // The army's position is in its parent's space; it goes through world space into the space of
    // the field's parent. A missing parent skips its half of the conversion.
    engine::Point point = army->getPosition();
    if (engine::Node* parent = army->getParent()) point = parent->convertToWorldSpace(point);
    if (engine::Node* parent = field->getParent()) point = parent->convertToNodeSpace(point);
    affectBattleField(point.x);
}

void CRVWeatherTerrainMgr::resetClock() {
    m_fElapsed = 0;
    m_fLastEffectTime = 0;
    m_fLastSnowX = 0;
}

bool CRVWeatherTerrainMgr::timerStep(float period) {
    // The comparison is strict: with a period of 10 and a last effect at 0, 10 seconds is not
    // enough but 10.5 is. The next period then counts from 10.5, so the overshoot is not carried
    // over.
    if (m_fElapsed - m_fLastEffectTime <= period) return false;
    m_fLastEffectTime = m_fElapsed;
    return true;
}

void CRVWeatherTerrainMgr::callRain(float, CRVMapUnit* unit) {
    if (!unit) return;
    zero(unit, Value::FireAp);
    twice(unit, Value::ThunderAp);
}

void CRVWeatherTerrainMgr::callHot(float, CRVMapUnit* unit) {
    if (!unit) return;
    zero(unit, Value::IceAp);
    twice(unit, Value::FireAp);
}

void CRVWeatherTerrainMgr::callBlizzard(float, CRVMapUnit* unit) {
    if (unit)
        zero(unit, Value::FireAp);
    else
        timerStep(15);
}

void CRVWeatherTerrainMgr::inSwamp(float x, CRVMapUnit* unit) {
    callRain(x, unit);
}

void CRVWeatherTerrainMgr::inDesert(float, CRVMapUnit* unit) {
    // Scales the current rate, so 1.0 becomes 0.45 and a second application to the same unit would
    // compound it.
    if (unit) unit->setMoveSpeedRate(unit->getMoveSpeedRate() * 0.45f);
}

void CRVWeatherTerrainMgr::callTornado(float, CRVMapUnit* unit) {
    if (!unit) timerStep(15);
}

void CRVWeatherTerrainMgr::inValley(float, CRVMapUnit* unit) {
    if (!unit) timerStep(15);
}

void CRVWeatherTerrainMgr::callThunder(float x, CRVMapUnit* unit) {
    // The unit test comes first so that a per-unit call never touches the clock. Once the step
    // fires, the clock is restarted even if no map or thunder unit is found below.
    if (unit || !timerStep(10)) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    CRVMapUnit* thunder = map ? CRVBattleEffectServices::shared()->takeUnit("Thunder", -1) : nullptr;
    engine::Node* node = thunder ? thunder->getUnitNode() : nullptr;
    if (!node) return;
    map->addToMap(thunder);
    // Placed ahead of the army in proportion to its x: 200 gives 260.
    node->setPosition(engine::Point(1.3f * x, 0));
    node->setScale(6.0f);
    thunder->setUnitActive(true);
}

void CRVWeatherTerrainMgr::inVolcano(float, CRVMapUnit* unit) {
    if (unit || !timerStep(15)) return;
    for (const engine::WeakRef<engine::Node>& node : armyUnits()) {
        // The cast gives null for a null node as well as for one that is not a CRVMapUnit, so
        // units gone since the list was taken are passed over.
        auto* member = dynamic_cast<CRVMapUnit*>(node.get());
        if (!member) continue;
        member->addUnitHP(-100);
        const int resistance = member->getUnitValue(Value::FireResistence);
        // Adds to what is already there, in whole numbers: a resistance of 40 adds 60 / 5 = 12,
        // and one of 98 adds 0.
        member->setUnitValue(Value::Igniting, member->getUnitValue(Value::Igniting) + (100 - resistance) / 5);
    }
}

void CRVWeatherTerrainMgr::inSnow(float x, CRVMapUnit* unit) {
    // Fires by distance, not time: from 0, an x of 101 passes and the next must exceed 201. Moving
    // back never triggers it. The number of draws follows the number of army units with a node, so
    // changing either shifts the random values later callers get.
    if (unit || x - m_fLastSnowX <= 100) return;
    m_fLastSnowX = x;
    // The draws only advance the battle generator.
    for (std::size_t i = 0, n = armyUnits().size(); i < n; ++i)
        BF_rand();
}
