// The battle's logic step per unit: the demo's soldiers in two armies that
// meet and fight (the player's army against a group of the level data),
// 1,000 units against 100, in the same run. A logic step is the scheduler's
// update of every scheduled node and running action, as the main loop runs
// it, without drawing. The soldiers' HP is high enough that nobody falls
// while the steps are measured. The player's army forms a column behind its
// flag, and on the demo's map a column of more than about 200 soldiers
// reaches off the left of the field (where units die), so the army holds
// at most 200 and the group ahead the rest.
#include "bench/BenchGoals.h"

#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVStepHash.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/core/ShellExports.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"

#include <lua.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The bench's main script in a copy of the demo's package: a battle scene
// with the demo's map, started with the level data given as text.
const char* kMainScript = R"(
KDebug = { SystemErrorLog = function(message) return message end }
function startBattle(troops, groups)
    local director = Director()
    local scene = Scene()
    local camera = CRVParallaxNode()
    scene:addChild(camera)
    local hud = Layer()
    scene:addChild(hud, 20)
    g_GameUILayer = hud
    local field = RVBattleField()
    field:_Lua_LoadMap("map/battle_demo.tmx")
    camera:addChild(field, 0)
    field:setSendTroops(troops)
    field:setLevelData(groups)
    field:_Lua_StartGame(1, 1, 1, "", 0, false)
    director:replaceScene(scene)
    director:release()
end
function leaveBattle()
    local director = Director()
    director:replaceScene(Scene())
    director:release()
end
)";

constexpr int kCorpsSize = 10;
constexpr int kMostInArmy = 200;
constexpr double kFrame = 1.0 / 60;
// Frames from the start until both armies are in the fight.
constexpr int kApproachFrames = 420;
constexpr int kRounds = 10;
constexpr int kStepsPerRound = 20;

// "name":{...} members of corps of one army, n soldiers in all.
std::string corps(const std::string& prefix, int n, const std::string& data, const char* extra,
                  std::string& names) {
    std::string members;
    for (int i = 0; i * kCorpsSize < n; ++i) {
        const std::string name = prefix + std::to_string(i);
        names += (names.empty() ? "\"" : ",\"") + name + "\"";
        members += ",\"" + name + "\":{\"Num\":" + std::to_string(std::min(kCorpsSize, n - i * kCorpsSize)) +
                   ",\"Data\":\"" + data + "\"" + extra + "}";
    }
    return members;
}

std::string troops(int n) {
    std::string names;
    const std::string members = corps("Column", n, "Soldier", "", names);
    return R"({"level":{"Troop":{"PosX":0,"PosY":0,"Soldiers":[)" + names + "]}" + members +
           R"(,"Soldier":{"Name":"DemoVanguard","HP":100000000,"MinAp":1,"MaxAp":2,"Dp":4}}})";
}

std::string groups(int n) {
    std::string names;
    const std::string members = corps("Line", n, "Guard", ",\"NpcID\":101", names);
    return R"({"level":{"Groups":{"Groups":["Guards"]},"Guards":{"Valid":1,"PosX":12,"PosY":0,"Soldiers":[)" +
           names + "]}" + members +
           R"(,"Guard":{"Name":"DemoGuard","HP":100000000,"MinAp":1,"MaxAp":2,"Dp":2,"NpcCamp":1}}})";
}

void frames(int n) {
    for (int i = 0; i < n; ++i) {
        vek2_advanceVirtualClock(kFrame);
        vek2_renderFrame();
    }
}

bool call(const std::string& chunk) {
    if (luaL_dostring(g_pLuaState, chunk.c_str()) == LUA_OK) return true;
    std::printf("script error: %s\n", lua_tostring(g_pLuaState, -1));
    lua_pop(g_pLuaState, 1);
    return false;
}

int unitsOnMap() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return 0;
    int n = 0;
    for (engine::Node* child : map->getChildren())
        n += dynamic_cast<CRVMapUnit*>(child) != nullptr;
    return n;
}

// One logic step as the main loop runs it, without the frame's drawing.
void logicStep() {
    engine::Director* director = engine::Director::sharedDirector();
    director->getScheduler()->update(static_cast<float>(director->getAnimationInterval()));
    engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
}

// The processor time that one call of run takes on this thread: on a
// shared machine the time the thread waits for a processor is not the
// step's cost, and a round of 1,000 units, ten times as long as one of
// 100, would wait more often.
template <class F> double threadSeconds(F&& run) {
    timespec start{}, end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    run();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9;
}

struct Measured {
    int units = 0;
    double secondsPerStep = 0;
    // The state of every unit after the measured steps: the same battle
    // gives the same hash in every run.
    uint64_t battleHash = 0;
};

// The best round of steps of a battle of n soldiers in all.
bool measure(int n, Measured& out) {
    const int army = std::min(n / 2, kMostInArmy);
    if (!call("startBattle([[" + troops(army) + "]], [[" + groups(n - army) + "]])")) return false;
    // The scene comes in with the next frame; the rest of the way is steps.
    frames(2);
    for (int i = 0; i < kApproachFrames; ++i)
        logicStep();
    out.units = unitsOnMap();
    out.secondsPerStep = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        out.secondsPerStep = std::min(out.secondsPerStep, threadSeconds([] {
                                                              for (int i = 0; i < kStepsPerRound; ++i)
                                                                  logicStep();
                                                          }) / kStepsPerRound);
    }
    out.battleHash = CRVStepHash::take(CRVTMXTiledMap::share(), 0).hash;
    const int after = unitsOnMap();
    if (after != out.units)
        std::printf("info battle_step %d soldiers: %d units, then %d\n", n, out.units, after);
    call("leaveBattle()");
    frames(30);
    return true;
}

} // namespace

int main() {
    BenchGoals goals;
    const fs::path root =
        fs::temp_directory_path() / ("vek2_bench_battle_step_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path package = root / "package";
    fs::create_directories(package);
    fs::copy(VEK2_DEMO_DIR, package, fs::copy_options::recursive);
    std::ofstream(package / "sc" / "game.lua", std::ios::binary | std::ios::trunc) << kMainScript;
    for (const char* dir : {"files", "external", "storage", "cache"})
        fs::create_directories(root / dir);
    vek2_setShellFolders((root / "files").c_str(), (root / "external").c_str(), (root / "storage").c_str(),
                         (root / "cache").c_str());
    vek2_setPackagePath(package.c_str());
    vek2_useVirtualClock(0);
    vek2_rendererInit(64, 64);
    frames(5);

    Measured at100, at500, at1000;
    const bool ok = measure(100, at100) && measure(500, at500) && measure(1000, at1000);
    if (ok) {
        for (const Measured* m : {&at100, &at500, &at1000})
            std::printf("info battle_step %d units: %.3f ms per step, %.2f us per unit, battle %016llx\n",
                        m->units, m->secondsPerStep * 1e3, m->secondsPerStep * 1e6 / std::max(1, m->units),
                        static_cast<unsigned long long>(m->battleHash));
        if (at100.units < 100 || at1000.units < 1000) goals.fail("the armies did not take the field");
        const double perUnit100 = at100.secondsPerStep / std::max(1, at100.units);
        const double perUnit1000 = at1000.secondsPerStep / std::max(1, at1000.units);
        goals.atMost("battle_step", perUnit1000 / perUnit100, 1.3);
    } else {
        goals.fail("the battle did not start");
    }
    vek2_exit();
    engine::FileUtils::purgeFileUtils();
    fs::remove_all(root);
    return goals.exitCode();
}
