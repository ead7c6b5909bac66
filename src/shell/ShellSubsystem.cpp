#include "src/shell/ShellSubsystem.h"

#include "src/battle/army/BattleArmyServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/shell/StandInTroop.h"
#include "src/shell/registrars/Engine_lua.h"
#include "src/shell/registrars/GameDelegateClasses.h"
#include "src/shell/registrars/GameDelegateGlobals.h"
#include "src/shell/registrars/GameFrameClasses.h"

namespace {

constexpr float kStartX = 300.0f;
constexpr int kTroopZOrder = 1000;

// The armies of the battle flow as the library provides them until that
// subsystem builds the player's army: the stand-in troop, beside the armies'
// own services (the rising labels). It starts on
// the middle of the map's rows, left of the screen centre, so that the
// camera waits for it before it rides along.
class StandInArmyServices : public BattleArmyServices {
public:
    // The stand-in places its own enemies: no groups of the level data.
    void initGroups() override {}
    void checkGroups(float) override {}
    CRVGangUp* createArmy(const char*) override {
        lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
        CRVTMXTiledMap* map = field ? field->getMap() : nullptr;
        if (!map) return nullptr;
        StandInTroop* troop = StandInTroop::create();
        troop->setPosition(kStartX, map->getContentSize().height / 2);
        map->addChild(troop, kTroopZOrder);
        return troop;
    }
};

StandInArmyServices g_standInArmies;

void registerNativeOwnedClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::NativeOwned);
}

void registerPlotClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Plot);
}

void registerLastClasses(lua_State* L) {
    GameDelegateClasses::registerGroup(L, GameDelegateClasses::Group::Last);
}

void registerEngineApi(lua_State* L) {
    Engine_lua::init(L);
}

const StartupStep kSteps[] = {
    {StartupPlace::FrameClasses, &GameFrameClasses::init},
    {StartupPlace::NativeOwnedClasses, &registerNativeOwnedClasses},
    {StartupPlace::PlotClasses, &registerPlotClasses},
    {StartupPlace::ConfigGlobals, &GameDelegateGlobals::init},
    {StartupPlace::LastClasses, &registerLastClasses},
    {StartupPlace::EngineApi, &registerEngineApi},
};

void installServices() {
    CRVBattleArmyServices* installed = CRVBattleArmyServices::installed();
    if (!installed || installed == BattleArmyServices::shared())
        CRVBattleArmyServices::install(&g_standInArmies);
}

void removeServices() {
    if (CRVBattleArmyServices::installed() == &g_standInArmies)
        CRVBattleArmyServices::install(BattleArmyServices::shared());
}

const SubsystemDescription kShell = {
    .number = 0,
    .name = "shell",
    .steps = kSteps,
    .installServices = &installServices,
    .removeServices = &removeServices,
};

} // namespace

const SubsystemDescription& shellSubsystem() {
    return kShell;
}
