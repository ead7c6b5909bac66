#include "src/shell/registrars/GameDelegateGlobals.h"

#include "src/battle/field/CRVGearGlobals.h"
#include "src/battle/field/RVBattleFieldGlobals.h"
#include "src/battle/units/CRVSpriteCatchGlobals.h"
#include "src/online/device/lua_ProtocolAnalytics.h"
#include "src/online/device/lua_ProtocolUser.h"
#include "src/ui/lua_qelTableView.h"
#include "src/ui/lua_qelTableViewCell.h"
#include "src/ui/ui_parentIsScrolling.h"
#include "src/ui/ui_useScriptState.h"

namespace {

// In this order; the battle's, the gear's, the table views' and the
// scene-file pool's globals join at their places as they land, and the two
// platform bridges close the step. The three utilities that ask whether a
// node's list is scrolling join the core's utilities at this step.
const ScriptGlobalEntry kGlobals[] = {
    {"sleep", scriptSleep},
    {"createSprite", scriptCreateSprite},
    {"waitingForAllDevilDead", scriptWaitingForAllDevilDead},
    {"getSpriteFromSpriteCatch", getSpriteFromSpriteCatch},
    {"giveBackToSpriteCatch", giveBackToSpriteCatch},
    {"setGear", setGear},
    {"setLevelAppearance", setLevelAppearance},
    {"setCustomAppearance", setCustomAppearance},
    {"qelGetObjByGUID", scriptGetObjByGUID},
    {"LuaTableView_create", LuaTableView_create},
    {"LuaTableViewCell_create", LuaTableViewCell_create},
    {"qelUtil_parentIsScrollingByCheckTableView", qelUtil_parentIsScrollingByCheckTableView},
    {"qelUtil_parentIsScrollingByCheckScrollLayer", qelUtil_parentIsScrollingByCheckScrollLayer},
    {"qelUtil_parentIsScrolling", qelUtil_parentIsScrolling},
    {"ProtocolAnalytics_shared", lua_ProtocolAnalytics::shared},
    {"ProtocolUser_shared", lua_ProtocolUser::shared},
};

} // namespace

void GameDelegateGlobals::init(lua_State* L) {
    registerScriptGlobals(L, globals());
}

std::span<const ScriptGlobalEntry> GameDelegateGlobals::globals() {
    return kGlobals;
}
