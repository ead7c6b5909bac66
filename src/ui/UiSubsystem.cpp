/*
 * Describes the script UI to the program's start-up as one constant record: start-up steps, cache
 * purges, dynamic classes and a pair of functions that install and remove its services. Battle
 * code gets its silk, drop, trail and overlay makers through the base-class slots filled here. The
 * two service functions mirror each other, so whatever one registers the other has to withdraw.
 */
#include "src/ui/UiSubsystem.h"

#include "src/battle/units/CRVBattleStateResets.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/core/audio/qelPlayEffect.h"
#include "src/ui/ActionCache.h"
#include "src/ui/ActionCombinCache.h"
#include "src/ui/CRVFlaButton.h"
#include "src/ui/UiBattleOverlays.h"
#include "src/ui/UiDropMaker.h"
#include "src/ui/UiUnitSilkMaker.h"
#include "src/ui/UiUnitTrailMaker.h"
#include "src/ui/lua_BeginnersGuide.h"
#include "src/ui/lua_RVMagicSprite.h"
#include "src/ui/lua_StringResource.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/ui_useScriptState.h"

namespace {

void installTouchSoundPlayer(lua_State*) {
    lua_TouchInterface::setISoundPlay(&qelPlayEffect);
}

// At launch ("en") and on every reset: the texts of the current language.
void loadTextTable(lua_State*) {
    lua_StringResource* texts = lua_StringResource::share();
    texts->setLang(texts->getLang());
}

const StartupStep kSteps[] = {
    {StartupPlace::FrameGlobals, &lua_BeginnersGuide::init},
    {StartupPlace::FrameworkLaunch, &installTouchSoundPlayer},
    {StartupPlace::EngineApi, &ui_useScriptState},
    {StartupPlace::EngineApi, &loadTextTable},
};

const SingletonPurge kPurges[] = {
    {Singleton::ActionCombinCache, &ActionCombinCache::purge},
    {Singleton::ActionCache, &ActionCache::purge},
};

// This table is not what the unit pool receives: a class the pool may make needs a row in
// kPoolClasses as well.
const DynamicClassEntry kClasses[] = {
    VEK2_DYNAMIC_CLASS_ENTRY(CRVFlaButton),
};

// Those the unit pool may make.
const CRVSpriteCatchClasses::Row kPoolClasses[] = {
    VEK2_POOL_CLASS_ROW(CRVFlaButton),
};

void installServices() {
    CRVSpriteCatchClasses::add(kPoolClasses);
    CRVUnitSilkMaker::install(UiUnitSilkMaker::shared());
    CRVUnitDropMaker::install(UiDropMaker::shared());
    CRVUnitTrailMaker::install(UiUnitTrailMaker::shared());
    CRVBattleOverlayServices::install(UiBattleOverlays::shared());
    // removeServices withdraws this reset by the same function address, so the two calls must go
    // on naming the same function.
    CRVBattleStateResets::add(&lua_RVMagicSprite::resetBattleState);
}

void removeServices() {
    CRVBattleStateResets::remove(&lua_RVMagicSprite::resetBattleState);
    CRVSpriteCatchClasses::remove(kPoolClasses);
    // A slot is emptied only while it still holds this subsystem's own maker, so one installed by
    // other code in the meantime stays. The comparison works because shared() returns the same
    // address on each call.
    if (CRVUnitSilkMaker::installed() == UiUnitSilkMaker::shared()) CRVUnitSilkMaker::install(nullptr);
    if (CRVUnitDropMaker::installed() == UiDropMaker::shared()) CRVUnitDropMaker::install(nullptr);
    if (CRVUnitTrailMaker::installed() == UiUnitTrailMaker::shared()) CRVUnitTrailMaker::install(nullptr);
    if (CRVBattleOverlayServices::installed() == UiBattleOverlays::shared())
        CRVBattleOverlayServices::install(nullptr);
}

const SubsystemDescription kUi = {
    .number = 8,
    .name = "script UI",
    .steps = kSteps,
    .purges = kPurges,
    .dynamicClasses = kClasses,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& uiSubsystem() {
    return kUi;
}
