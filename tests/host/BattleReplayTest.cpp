// A recorded battle replays exactly: the demo's battle is played once with
// its replay record, then played again from that record in the same
// process, and every logic step of both (each unit's position, HP and
// statuses) must match.

#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/CRVStepHash.h"
#include "src/core/lua/LuaState.h"
#include "tests/host/ShellSession.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The demo's package with a main script of the test's own: the demo's
// battle scene, started with its replay record taken (a quick result
// battle records) or, once the test has set g_replayRecord, replayed from
// it.
const char* kMainScript = R"(
KDebug = { SystemErrorLog = function(message)
    print("[replay] script error: " .. tostring(message))
    return message
end }
local start = RVBattleField._Lua_StartGame
function RVBattleField._Lua_StartGame(field, ...)
    if g_replayRecord then field:setReplay(g_replayRecord) else field:setQuickResult(true) end
    return start(field, ...)
end
function startBattle() dofile(ZRN_GetPathWithFileName("sc/battle.lua")) end
)";

// Enough steps for the army to reach the level's first group and fight it.
constexpr int kBattleFrames = 1300;
// A small surface: the battle's logic does not depend on it, and drawing
// less keeps the test short.
constexpr int kWidth = 320, kHeight = 180;

void collect(const char* text, void* into) {
    *static_cast<std::string*>(into) += text;
}

class BattleReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("vek2_replay_" + std::to_string(::getpid()));
        fs::remove_all(m_root);
        const fs::path package = m_root / "package";
        fs::create_directories(package);
        fs::copy(VEK2_DEMO_DIR, package, fs::copy_options::recursive);
        std::ofstream(package / "sc" / "game.lua", std::ios::binary | std::ios::trunc) << kMainScript;
        shell_test::startShell(m_root, package, kWidth, kHeight);
        shell_test::frames(5);
    }
    void TearDown() override {
        vek2_setStepHashSink(nullptr, nullptr);
        shell_test::stopShell(m_root);
    }

    static void run(const std::string& chunk) {
        ASSERT_EQ(luaL_dostring(g_pLuaState, chunk.c_str()), LUA_OK) << lua_tostring(g_pLuaState, -1);
    }
    // The step text of one battle started now and played for the test's frames.
    static std::string playBattle() {
        std::string steps;
        vek2_setStepHashSink(collect, &steps);
        run("startBattle()");
        shell_test::frames(kBattleFrames);
        vek2_setStepHashSink(nullptr, nullptr);
        return steps;
    }
    static void setGlobalString(const char* name, const std::string& value) {
        lua_pushlstring(g_pLuaState, value.data(), value.size());
        lua_setglobal(g_pLuaState, name);
    }
    // The HP values the units show in the text's steps, in the first step
    // and in all.
    static std::pair<std::set<std::string>, std::set<std::string>> hpValues(const std::string& text) {
        std::set<std::string> first, all;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" hp ");
            if (at == std::string::npos) continue;
            const std::string hp = line.substr(at, line.find(' ', at + 4) - at);
            all.insert(hp);
            if (line.rfind("step 1 unit ", 0) == 0) first.insert(hp);
        }
        return {first, all};
    }

    fs::path m_root;
};

} // namespace

TEST_F(BattleReplayTest, ARecordedBattleReplaysStepForStep) {
    const std::string recorded = playBattle();
    ASSERT_NE(recorded.find("step 1 hash"), std::string::npos) << "the battle took no step";
    const auto [atStart, seen] = hpValues(recorded);
    ASSERT_GT(seen.size(), atStart.size()) << "nobody was hurt in the recorded steps";
    const std::string record = CRVRecord::share()->getRecord();
    ASSERT_NE(record.find("\"Seed\""), std::string::npos) << record;

    // The battle is left for a scene of its own, as for a result screen;
    // the replay starts later in the run, so only the record can give it
    // the recorded seed.
    run("local d = Director() d:replaceScene(Scene()) d:release()");
    shell_test::frames(10);
    setGlobalString("g_replayRecord", record);
    const std::string replayed = playBattle();
    EXPECT_EQ(CRVRecord::share()->getRecordMode(), CRVRecord::Replaying);
    EXPECT_EQ(CRVStepHash::firstDifference(recorded, replayed), "");
    EXPECT_EQ(recorded.size(), replayed.size());
}
