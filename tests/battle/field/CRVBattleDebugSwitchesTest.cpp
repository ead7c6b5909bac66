/*
 * Presses numbered debug switches through a real Lua state and checks the returned number, the
 * scheduler's time scale, the switch flags and the text written to two Lua labels. The switches
 * work only when the loaded battle rules turn the debug panel on, so a test loads rules before it
 * presses. Rules, switches and director are shared objects, and the fixture clears them
 * afterwards.
 */
#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

class DebugSwitchesTest : public ::testing::Test {
protected:
    DebugSwitchesTest() {
        L = luaL_newstate();
        luaL_openlibs(L);
        // A label stand-in that remembers its text.
        luaL_dostring(L, "ttfTestScaleNum = { setString = function(self, t) self.text = t end }\n"
                         "ttfTestStatus = { setString = function(self, t) self.text = t end }");
    }
    // Rules, switches and time scale are shared by the whole process, so they are dropped here;
    // otherwise a panel switched on by one test would still be on in the next.
    ~DebugSwitchesTest() override {
        CRVSpriteConfigManager::share()->remove(2);
        lua_close(L);
        CRVBattleDebugSwitches::reset();
        engine::Director::sharedDirector()->purgeDirector();
    }
    // The text is copied into a std::string before the pop, because Lua guarantees the pointer
    // only while the value is on the stack. The pop removes two values, the field and the label
    // table. A label that was never written gives an empty string.
    std::string labelText(const char* global) {
        lua_getglobal(L, global);
        lua_getfield(L, -1, "text");
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        return text;
    }
    // The battle rules switch the panel on or leave it off.
    static void panel(const char* rules) { CRVSpriteConfigManager::share()->load(rules, 2, 2); }
    // Returns what the switch answers: 1 or -1 for a flip, and 0 for the other numbers pressed in
    // these tests.
    int press(int n) { return CRVBattleDebugSwitches::share()->testButton(L, nullptr, n); }

    lua_State* L = nullptr;
};

TEST_F(DebugSwitchesTest, TimeScaleStepsByAFifthAndNeverGoesBelowZero) {
    panel(R"({"g":{"Stage":{"bDebugPanel":true}}})");
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // One step is 0.2, so 0.1 - 0.2 would give -0.1 and is held at 0. The next step up starts from
    // that 0 and shows 0.20, not 0.10.
    scheduler->setTimeScale(0.1f);
    EXPECT_EQ(press(2), 0);
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 0.0f);
    EXPECT_EQ(labelText("ttfTestScaleNum"), "0.00");
    press(1);
    EXPECT_EQ(labelText("ttfTestScaleNum"), "0.20");
}

TEST_F(DebugSwitchesTest, FlipsAnswerTheNewStateAndStatusesNameThemselves) {
    panel(R"({"g":{"Stage":{"bDebugPanel":true}}})");
    // The two answers belong to two presses in a row. A flip gives 1 when it turns on and -1 when
    // it turns off again, while 3, 9 and the unknown number 99 give 0 both times.
    struct Case {
        int n;
        int first, second;
    };
    const Case cases[] = {{6, 1, -1},  {7, 1, -1}, {8, 1, -1}, {11, 1, -1}, {12, 1, -1},
                          {24, 1, -1}, {3, 0, 0},  {9, 0, 0},  {99, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(press(c.n), c.first) << c.n;
        EXPECT_EQ(press(c.n), c.second) << c.n;
    }
    // A status switch stores its status number and writes the name to the label. A later status
    // replaces the label text.
    press(14);
    EXPECT_EQ(CRVBattleDebugSwitches::share()->m_nDebugStatus, 2);
    EXPECT_EQ(labelText("ttfTestStatus"), "Burn");
    press(21);
    EXPECT_EQ(labelText("ttfTestStatus"), "Silence");
    press(5);
    EXPECT_TRUE(CRVBattleDebugSwitches::share()->m_bDebugDrawCamera);
}

// Off by default (no rules, or rules without the key) and when switched off.
TEST_F(DebugSwitchesTest, AnOffPanelLeavesEverySwitchAlone) {
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    scheduler->setTimeScale(1.0f);
    // An entry with no text loads nothing, so the case without rules has to run before the entries
    // that do load some.
    for (const char* rules :
         {"", R"({"g":{"Stage":{"nDispatchLimit":3}}})", R"({"g":{"Stage":{"bDebugPanel":false}}})"}) {
        if (*rules) panel(rules);
        for (int n : {1, 2, 5, 6, 24})
            EXPECT_EQ(press(n), 0);
    }
    EXPECT_FLOAT_EQ(scheduler->getTimeScale(), 1.0f);
    // With the panel on, switch 5 sets this flag, so a false here shows that the press was dropped
    // and not just answered with 0.
    EXPECT_FALSE(CRVBattleDebugSwitches::share()->m_bDebugDrawCamera);
    EXPECT_FALSE(CRVBattleDebugSwitches::share()->m_bDebugTroopsOneHit);
}

} // namespace
