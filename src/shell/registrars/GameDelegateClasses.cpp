#include "src/shell/registrars/GameDelegateClasses.h"

#include "src/battle/army/lua_RVDramaScriptSystem.h"
#include "src/battle/field/lua_CRVMultilayerBlood.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/Lua_ArmSprite.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/audio/lua_CRVSoundCatch.h"
#include "src/online/lua_IqelDownloadMgr.h"
#include "src/online/lua_ProtoRPC.h"
#include "src/online/lua_ZRNAssetsManager.h"
#include "src/ui/lua_CRVDispatch.h"
#include "src/ui/lua_CRVWakeButton.h"
#include "src/ui/lua_Math.h"
#include "src/ui/lua_RVGaugeTank.h"
#include "src/ui/lua_RVMagicSprite.h"

namespace {

using Group = GameDelegateClasses::Group;

// In this order; a class joins at its place as it lands: RVBattleField,
// CRVSpriteRole, CRVParallaxNode, RVGaugeTank, ZRNAssetsManager,
// RVMagicSprite, CRVMultilayerBlood, CRVDispatch, CRVWakeButton and
// CRVSoundCatch; then RVDramaScriptSystem and IqelDownloadMgr; then
// ProtoRPC and Math. ArmSprite, the plain armature sprite that scripts
// make from a configuration name, closes the native-owned group.
const GameDelegateClasses::Entry kClasses[] = {
    {Group::NativeOwned, lunarClass<lua_RVBattleField>()},
    {Group::NativeOwned, lunarClass<lua_CRVSpriteRole>()},
    {Group::NativeOwned, lunarClass<lua_CRVParallaxNode>()},
    {Group::NativeOwned, lunarClass<lua_RVGaugeTank>()},
    {Group::NativeOwned, lunarClass<lua_ZRNAssetsManager>()},
    {Group::NativeOwned, lunarClass<lua_RVMagicSprite>()},
    {Group::NativeOwned, lunarClass<lua_CRVMultilayerBlood>()},
    {Group::NativeOwned, lunarClass<lua_CRVDispatch>()},
    {Group::NativeOwned, lunarClass<lua_CRVWakeButton>()},
    {Group::NativeOwned, lunarClass<lua_CRVSoundCatch>()},
    {Group::NativeOwned, lunarClass<Lua_ArmSprite>()},
    {Group::Plot, lunarClass<lua_RVDramaScriptSystem>()},
    {Group::Plot, lunarClass<lua_IqelDownloadMgr>()},
    {Group::Last, lunarClass<lua_ProtoRPC>()},
    {Group::Last, lunarClass<lua_Math>()},
};

} // namespace

void GameDelegateClasses::registerGroup(lua_State* L, Group group) {
    for (const Entry& entry : classes()) {
        if (entry.group == group) entry.cls.registerClass(L);
    }
}

std::span<const GameDelegateClasses::Entry> GameDelegateClasses::classes() {
    return kClasses;
}
