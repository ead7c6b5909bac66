/*
 * Checks how sound banks are counted across keys and nested scopes, and how the table that assigns
 * banks to animations is read and saved. Loading lists a bank under a key in the current scope and
 * raises its count; the player is asked to load at the first count and to unload when the count
 * returns to zero. The same manager is then driven through Lua globals, which answer true even
 * when they change nothing. The animation tests use a temporary package and need no player.
 */
#include "AudioTestSupport.h"

#include "src/core/audio/CRVAnimationBankManager.h"
#include "src/core/audio/CRVBankResourceManager.h"
#include "src/core/audio/lua_bankGlobals.h"

#include <lua.hpp>

namespace {

const std::string kBank = "banks/Battle.bank";

class BankScopeTest : public RecordingFacadeFixture {
protected:
    void SetUp() override {
        RecordingFacadeFixture::SetUp();
        CRVBankResourceManager::purge();
        // Purging the old manager may have reached the new player, so the record starts empty
        // after it.
        m_player->calls.clear();
    }
    void TearDown() override {
        // The manager goes first, while the facade still has a player to receive the unload
        // requests.
        CRVBankResourceManager::purge();
        RecordingFacadeFixture::TearDown();
    }
    CRVBankResourceManager* banks() { return CRVBankResourceManager::share(); }
    std::vector<std::string>& calls() { return m_player->calls; }
};

// Listing and counting differ: the second load under the same key raises the count to 2 but adds
// no second entry. The inner scope takes the count to 3 and back to 2, and popping the hero scope
// subtracts its one entry, which leaves 1. The bank is therefore not unloaded.
TEST_F(BankScopeTest, SameKeyTwiceListsOnceAndCountsTwo) {
    banks()->load("hero", kBank, 0);
    banks()->load("hero", kBank, 0);
    EXPECT_EQ(banks()->getCurrentScope()->at("hero").size(), 1u);
    EXPECT_EQ(banks()->getCount(kBank), 2);
    banks()->push();
    banks()->load("x", kBank, 0);
    banks()->pop();
    EXPECT_EQ(banks()->getCount(kBank), 2);
    banks()->pop(); // the hero scope drops the one listing
    EXPECT_EQ(banks()->getCount(kBank), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"loadEffect " + kBank}));
}

// Type 1 asks for a background bank. The count goes 1, 2, 1, 0, and the player hears of the first
// and the last step only.
TEST_F(BankScopeTest, BankUnderTwoKeysUnloadsWithTheLastKey) {
    banks()->load("a", kBank, 1);
    banks()->load("b", kBank, 1);
    banks()->unLoad("a");
    EXPECT_EQ(banks()->getCount(kBank), 1);
    banks()->unLoad("b");
    EXPECT_EQ(banks()->getCount(kBank), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"loadBackground " + kBank, "unload " + kBank}));
    EXPECT_TRUE(banks()->getCurrentScope()->at("a").empty()); // the key stays
}

// Popping a scope takes back just what that scope listed. The shared bank falls from 2 to 1 and
// stays, while the boss bank falls from 1 to 0 and is unloaded.
TEST_F(BankScopeTest, InnerScopeLeavesOuterBanksLoaded) {
    banks()->load("outer", kBank, 0);
    banks()->push();
    banks()->load("inner", kBank, 0);
    banks()->load("inner", "banks/Boss.bank", 0);
    banks()->pop();
    EXPECT_EQ(banks()->getCount(kBank), 1);
    EXPECT_EQ(banks()->getCount("banks/Boss.bank"), 0);
    EXPECT_EQ(calls().back(), "unload banks/Boss.bank");
}

TEST_F(BankScopeTest, UnknownTypeCountsAndLoadsNothing) {
    std::vector<std::string> log;
    auto previous = engine::setLogHook([&](const char* text) { log.push_back(text); });
    banks()->load("k", kBank, 7);
    // The hook writes to a local vector, so it is put back before that vector goes out of scope.
    engine::setLogHook(previous);
    // The bank is counted although no load request reached the player; types 0 and 1 are the ones
    // that lead to one.
    EXPECT_EQ(banks()->getCount(kBank), 1);
    EXPECT_TRUE(calls().empty());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "The Resource Type is NOT define");
}

TEST_F(BankScopeTest, ReloadCountedBanksLoadsEachAsItsKind) {
    banks()->load("a", kBank, 0);
    banks()->load("a", "banks/Music.bank", 1);
    calls().clear();
    // This player lives on the stack and is passed in directly, not installed in the facade, so
    // nothing may hold on to it after the test.
    RecordingPlayer fresh;
    // The manager remembers the kind of each counted bank, so type 0 comes back as an effect bank
    // and type 1 as a background bank. Counts play no part in the request: one load per bank is
    // enough.
    banks()->reloadCountedBanks(&fresh);
    EXPECT_EQ(fresh.calls,
              (std::vector<std::string>{"loadEffect " + kBank, "loadBackground banks/Music.bank"}));
}

// backUp unloads the banks and leaves a single scope; recovery loads them again. The kind is not
// carried over, so a bank loaded as background returns through loadEffect.
TEST_F(BankScopeTest, BackUpAndRecoveryBringBanksBackAsEffectBanks) {
    banks()->load("a", kBank, 1);
    banks()->backUp();
    EXPECT_EQ(banks()->getCount(kBank), 0);
    EXPECT_EQ(banks()->getScopeDepth(), 1u);
    banks()->recovery();
    EXPECT_EQ(banks()->getCount(kBank), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"loadBackground " + kBank, "unload " + kBank,
                                                 "loadEffect " + kBank}));
}

class BankGlobalsTest : public BankScopeTest {
protected:
    void SetUp() override {
        BankScopeTest::SetUp();
        L = luaL_newstate();
        // The chunks check results with assert, which comes from the standard libraries.
        luaL_openlibs(L);
        registerBankGlobals(L);
    }
    void TearDown() override {
        lua_close(L);
        BankScopeTest::TearDown();
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its next line.
    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1); }
    lua_State* L = nullptr;
};

// With the last scope popped there is nowhere to list a bank, so a load still answers true but
// counts nothing. Popping once more is harmless, and a push makes loading work again.
TEST_F(BankGlobalsTest, PoppingTheLastScopeStopsLoadingUntilPush) {
    run("assert(popBankStack() == true)");
    run("assert(loadEffectBank('k', 'banks/Battle.bank') == true)");
    EXPECT_EQ(banks()->getCount(kBank), 0);
    run("popBankStack()");
    run("pushBankStack() loadEffectBank('k', 'banks/Battle.bank')");
    EXPECT_EQ(banks()->getCount(kBank), 1);
}

TEST_F(BankGlobalsTest, UnloadByNameNeedsTheBankUnderTheKey) {
    run("loadBackgroundBank('k', 'banks/Battle.bank')");
    run("assert(unloadBankByName('k', 'banks/Other.bank') == true)");
    run("unloadBankByName('other', 'banks/Battle.bank')");
    // Calls with missing arguments are ignored without a Lua error, and the count stays at 1.
    run("unloadBankByName() unloadBankByKey() loadEffectBank('k')");
    EXPECT_EQ(banks()->getCount(kBank), 1);
    run("unloadBankByName('k', 'banks/Battle.bank')");
    EXPECT_EQ(banks()->getCount(kBank), 0);
    run("loadEffectBank('k', 'banks/Battle.bank') assert(unloadBankByKey('k') == true)");
    EXPECT_EQ(banks()->getCount(kBank), 0);
}

class AnimationBankTest : public PackageFixture {
protected:
    void TearDown() override {
        // The table is shared, and names left in it would spoil the tests that expect an empty or
        // exact list.
        CRVAnimationBankManager::purge();
        PackageFixture::TearDown();
    }
};

// Elements before the first animations element and a second animations element are ignored. Within
// an entry the tag names do not matter, so b counts like bank, and an empty element gives an empty
// string. When a name occurs twice, the later entry replaces the earlier one.
TEST_F(AnimationBankTest, ReadsTheFirstAnimationsElement) {
    writeFile("banks/bank_config.xml",
              "<?xml version=\"1.0\"?><other><Ignored><bank>x</bank></Ignored></other>"
              "<animations>"
              "<Guanyu><bank>banks/Guanyu.bank</bank><b>banks/Common.bank</b><bank/></Guanyu>"
              "<Zhangfei><bank>banks/First.bank</bank></Zhangfei>"
              "<Zhangfei><bank>banks/Second.bank</bank></Zhangfei>"
              "</animations><animations><Late><bank>y</bank></Late></animations>");
    auto* table = CRVAnimationBankManager::share();
    ASSERT_TRUE(table->loadAnimationBank("banks/bank_config.xml"));
    EXPECT_EQ(table->getAnimationBank("Guanyu")->banks,
              (std::vector<std::string>{"banks/Guanyu.bank", "banks/Common.bank", ""}));
    EXPECT_EQ(table->getAnimationBank("Zhangfei")->banks, (std::vector<std::string>{"banks/Second.bank"}));
    std::vector<std::string> names;
    table->getAnimationList(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Guanyu", "Zhangfei"}));
    // An unknown name does not give null but an entry with that name and no banks.
    StructAnimationBank* unknown = table->getAnimationBank("Nobody");
    EXPECT_EQ(unknown->name, "Nobody");
    EXPECT_TRUE(unknown->banks.empty());
}

TEST_F(AnimationBankTest, MissingOrMalformedFileLeavesTheTable) {
    auto* table = CRVAnimationBankManager::share();
    EXPECT_FALSE(table->loadAnimationBank("banks/none.xml"));
    // The elements are not closed, so parsing fails and nothing of A reaches the table.
    writeFile("banks/bad.xml", "<animations><A>");
    EXPECT_FALSE(table->loadAnimationBank("banks/bad.xml"));
    std::vector<std::string> names;
    table->getAnimationList(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(AnimationBankTest, SavedTableReadsBack) {
    // Writing any file here creates the banks folder that the save below writes into.
    writeFile("banks/placeholder", "");
    auto* table = CRVAnimationBankManager::share();
    EXPECT_TRUE(table->addAnimationBank("Hero", {"Hero", {"banks/a&b.bank", "banks/c.bank"}}));
    // A name already in the table is refused, and its first list of banks stays, as the reading
    // back shows.
    EXPECT_FALSE(table->addAnimationBank("Hero", {"Hero", {}}));
    ASSERT_TRUE(table->saveAnimationBank("banks/saved.xml"));
    // Without the purge, the banks could come from memory and not from the saved file. The
    // ampersand in the first name checks that XML escaping survives the round trip.
    CRVAnimationBankManager::purge();
    ASSERT_TRUE(CRVAnimationBankManager::share()->loadAnimationBank("banks/saved.xml"));
    EXPECT_EQ(CRVAnimationBankManager::share()->getAnimationBank("Hero")->banks,
              (std::vector<std::string>{"banks/a&b.bank", "banks/c.bank"}));
}

} // namespace
