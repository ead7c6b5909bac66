// The battle field's notices to the scripts: kills, waves, drops and the
// boss warning, through the functions of the field's script callback object.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVDropProperty.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/FieldCallback.h"

#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"

#include "src/battle/field/CRVGearUnit.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/base/Assert.h"
#include "engine/label/Label.h"

namespace {

// Calls what FieldCallback::getIntoField left with the nargs arguments
// pushed after it, and clears the stack back to where it was.
void callInField(lua_State* L, int top, int nargs) {
    FieldCallback::callInField(L, nargs, 0);
    // Top must be read before getIntoField pushes anything; this line then drops whatever the call
    // left as well.
    lua_settop(L, top);
}

// Calls a global script function with no arguments and no results. False means the name holds no
// function; a call that fails still answers true.
bool callGlobal(lua_State* L, const char* name) {
    const int top = lua_gettop(L);
    lua_getglobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    if (klua_callk(L, 0, 0) != 0) lua_pop(L, 1);
    lua_settop(L, top);
    return true;
}

} // namespace

// A kill is reported once a script has named its callback through setKillEnemyCallBack. An unset
// name or an empty text ends the notice before the stack is touched.
void lua_RVBattleField::luaNoticeKillEnemy(const std::string& text) {
    lua_State* L = g_pLuaState;
    if (!L || m_strKillCallback.empty() || text.empty()) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (!FieldCallback::getIntoField(this, m_strKillCallback.c_str(), &hasObject)) {
        ENGINE_ASSERT(hasObject, "luaNoticeKillEnemy ! g_RVBattleField has Not The function! ");
        return;
    }
    lua_pushstring(L, text.c_str());
    callInField(L, top, 1);
}

// The field object's function gets four arguments. With no object the global of the same name is
// tried instead, through callGlobal, so it runs without the wave's numbers. An object that lacks
// the function gets no such fallback.
void lua_RVBattleField::luaNoticeWave(int wave, int count, float secondsToNext, int nextLeader) {
    lua_State* L = g_pLuaState;
    if (!L || m_strWaveCallback.empty()) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (!FieldCallback::getIntoField(this, m_strWaveCallback.c_str(), &hasObject)) {
        if (!hasObject) callGlobal(L, m_strWaveCallback.c_str());
        return;
    }
    // The scripts depend on this order: wave, count, seconds as a fraction-capable number, next
    // leader. The 4 below must match the pushes.
    lua_pushinteger(L, wave);
    lua_pushinteger(L, count);
    lua_pushnumber(L, secondsToNext);
    lua_pushinteger(L, nextLeader);
    callInField(L, top, 4);
}

// After every boss plot the field's blood bar shows again (a second
// registration is ignored).
void lua_RVBattleField::warning() {
    // Registered ahead of the Lua check, so the field listens for the end of the plot even with no
    // script state. stopNotices takes the registration off again.
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(lua_RVBattleField::onBossPlotEnd), notification::BossPlotEnd, nullptr);
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (FieldCallback::getIntoField(this, "warning", &hasObject))
        callInField(L, top, 0);
    else if (!hasObject)
        callGlobal(L, "warning");
}

// Asks the script's showFieldBlood, through showBlood, to show the bar with a value of 0.
void lua_RVBattleField::onBossPlotEnd(engine::Object*) {
    showBlood(true, 0);
}

// The two names differ: the field object is asked for showWaveNotice, while the fallback used when
// there is no object is the global showWaveText.
void lua_RVBattleField::showWaveText() {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (FieldCallback::getIntoField(this, "showWaveNotice", &hasObject))
        callInField(L, top, 0);
    else if (!hasObject)
        callGlobal(L, "showWaveText");
}

// Passes kind to the object's function or to the global one. The fallback is written out here
// because callGlobal cannot pass an argument.
void lua_RVBattleField::usePotion(int kind) {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (FieldCallback::getIntoField(this, "setUsePotions", &hasObject)) {
        lua_pushinteger(L, kind);
        callInField(L, top, 1);
        return;
    }
    // An object without setUsePotions ends the notice; the global is for the case of no object at
    // all.
    if (hasObject) return;
    lua_getglobal(L, "setUsePotions");
    if (lua_isfunction(L, -1)) {
        lua_pushinteger(L, kind);
        klua_callk(L, 1, 0);
    }
    // Removes the value lua_getglobal pushed when it is no function, and anything a failed call
    // left behind.
    lua_settop(L, top);
}

// Has no global fallback: without the object's showFieldBlood function nothing happens.
void lua_RVBattleField::showBlood(bool show, int value) {
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    if (!FieldCallback::getIntoField(this, "showFieldBlood")) return;
    lua_pushboolean(L, show);
    lua_pushinteger(L, value);
    callInField(L, top, 2);
}

// The callback's one result, when it is a bound label; else null. The
// callback leaves nothing only when it could not be called.
engine::Label* lua_RVBattleField::labelFromCallback(const char* name, int id, const int* second) {
    lua_State* L = g_pLuaState;
    if (!L) return nullptr;
    const int top = lua_gettop(L);
    if (!FieldCallback::getIntoField(this, name)) return nullptr;
    lua_pushinteger(L, id);
    if (second) lua_pushinteger(L, *second);
    // The argument count includes one value that getIntoField leaves above the function, hence 2
    // for id alone and 3 when second is given.
    const int status = klua_callk(L, second ? 3 : 2, 1);
    // One more value stays beneath the function, so a result sits at top + 2. With top at 3, a
    // height of 4 means nothing came back and 5 means there is a value to look at.
    if (lua_gettop(L) <= top + 1) {
        ENGINE_ASSERT(false, "lua object should be in stack");
        lua_settop(L, top);
        return nullptr;
    }
    // A failed call may leave a value here too, so it is read only at status 0. The cast turns an
    // object of another type into null.
    engine::Label* label = status == 0 ? dynamic_cast<engine::Label*>(getLunarEngineObject(L, -1)) : nullptr;
    lua_settop(L, top);
    return label;
}

engine::Label* lua_RVBattleField::getEliteNameLabel(int id) {
    return labelFromCallback("getEliteNameLabel", id, nullptr);
}

// Sends the current m_nLeaderShipMax as the second argument, read at the moment of the call.
engine::Label* lua_RVBattleField::getKillBossInfoLabel(int id) {
    return labelFromCallback("getKillBossInfoLabel", id, &m_nLeaderShipMax);
}

// With no notification centre there is no registration to remove, so null is simply skipped.
void lua_RVBattleField::stopNotices() {
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::BossPlotEnd);
}

// A minimap that is absent counts as disabled, just like one that is hidden.
bool lua_RVBattleField::isEnableMinimap() const {
    return m_pMinimap && m_pMinimap->isVisible();
}

namespace {

// Accepts real strings only: lua_tostring would also turn the number 7 into "7", but the type test
// rejects it. Any other argument gives an empty name, which switches that notice off.
std::string callbackName(lua_State* L) {
    return lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : std::string();
}

} // namespace

int lua_RVBattleField::setKillEnemyCallBack(lua_State* L) {
    m_strKillCallback = callbackName(L);
    return 0;
}

int lua_RVBattleField::setWaveCallBack(lua_State* L) {
    m_strWaveCallback = callbackName(L);
    return 0;
}

namespace {

// Expects the table on top of the stack. The pushed value moves it to -2, and lua_setfield pops
// the value again, so calls can follow one another. Text ends at its first zero byte.
void setStringField(lua_State* L, const char* key, const std::string& value) {
    lua_pushstring(L, value.c_str());
    lua_setfield(L, -2, key);
}

void setNumberField(lua_State* L, const char* key, int value) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

// Leaves one new table on the stack. The 12 reserves room for the twelve fields below; it is a
// size hint, so adding a field does not break the table. Note that GroupId is filled from
// groupKey.
void pushDropTable(lua_State* L, const CRVDropProperty& drop) {
    lua_createtable(L, 0, 12);
    setStringField(L, "GroupId", drop.groupKey);
    setStringField(L, "DropId", drop.dropId);
    setNumberField(L, "PrizeQuality", drop.PrizeQuality);
    setNumberField(L, "CurrencyType", drop.CurrencyType);
    setNumberField(L, "PrizeResCount", drop.PrizeResCount);
    setNumberField(L, "PrizeResType", drop.PrizeResType);
    setNumberField(L, "EquipmentType", drop.EquipmentType);
    setNumberField(L, "PropID", drop.PropID);
    setStringField(L, "DropIcon", drop.DropIcon);
    setNumberField(L, "PrizeID", drop.PrizeID);
    setStringField(L, "UserProperty", drop.UserProperty);
    setNumberField(L, "PrizeProperty", drop.PrizeProperty);
}

} // namespace

void lua_RVBattleField::luaNoticeDropProperty(const CRVDropProperty& drop) {
    if (m_strDropCallback.empty()) return;
    lua_State* L = FieldCallback::state();
    if (!L) return;
    const int top = lua_gettop(L);
    bool hasObject = false;
    if (!FieldCallback::getIntoField(this, m_strDropCallback.c_str(), &hasObject)) {
        ENGINE_ASSERT(hasObject, "luaNoticeDropProperty ! g_RVBattleField has Not The function! ");
        return;
    }
    // Built after the function was found, so that the table lands above it as the single argument.
    pushDropTable(L, drop);
    callInField(L, top, 1);
}

int lua_RVBattleField::setDropCallBack(lua_State* L) {
    m_strDropCallback = callbackName(L);
    return 0;
}

// --- the boss bars ---

namespace {

constexpr int kBossNpcType = 5;
constexpr int kTowerNpcType = 3;
// Full values of the fury bar: 200 for a unit of the boss type, 100 for the others.
constexpr float kBossFury = 200;
constexpr float kFury = 100;

} // namespace

// The bars retain the unit's node, which is the unit: the getters' unit
// lives as long as they do.
void lua_RVBattleField::setBloodBar(CRVMapUnit* unit) {
    // With no unit or no node the bars keep the host they had, and the script is not told.
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    if (!node) return;
    // A copy taken now: the blood bar's maximum is fixed by it, while current HP and fury are read
    // from the unit through the getters.
    const CRVMapUnit::HudRecord record = unit->getHudRecord();
    if (m_pBloodReservoir) {
        CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
        m_pBloodReservoir->setLayerRule(rules ? rules->find("BossBlood") : nullptr);
        m_pBloodReservoir->setHost(node, static_cast<float>(record.maxHP),
                                   [unit] { return static_cast<float>(unit->getUnitHP()); });
    }
    if (m_pFuryReservoir) {
        m_pFuryReservoir->setShowNumber(false);
        m_pFuryReservoir->setHost(node, record.npcType == kBossNpcType ? kBossFury : kFury,
                                  [unit] { return unit->getUnitFury(); });
    }
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    // A boss type that is marked as a hero goes to the hero branch, whereas the tower type takes
    // this one whatever its hero flag says.
    if ((record.npcType == kBossNpcType && !record.hero) || record.npcType == kTowerNpcType) {
        if (!FieldCallback::getIntoField(this, "showBossBloodIcon")) return;
        CRVGearUnit* gear = unit->getGearUnit();
        // A unit without gear still notifies the script, with an empty name.
        const std::string name = gear ? gear->getGearArmatureName() : std::string();
        lua_pushlstring(L, name.data(), name.size());
    } else {
        if (!FieldCallback::getIntoField(this, "showHeroBloodIcon")) return;
        // A heroId of 0 means there is none, and the army type stands in: heroId 0 with armyTypeId
        // 42 sends 42.
        lua_pushinteger(L, record.heroId != 0 ? record.heroId : record.armyTypeId);
    }
    callInField(L, top, 1);
}
