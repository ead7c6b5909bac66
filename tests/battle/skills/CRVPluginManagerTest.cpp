// The plugin manager's function registry: registration by key (the first
// wins), the leaves it builds from a plugin's "lsxFunctions" with their
// values, defaults, levels and phases, and the removal conditions.
#include "SkillsBattleFixture.h"

#include "src/battle/skills/BehaviorBuilder.h"
#include "src/battle/skills/BoolCond.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/skills/CRVPluginTool.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine::test {

namespace {

// A configuration-built plugin whose effects write down what they got.
class ProbePlugin : public CRVPluginTool {
public:
    void onInt(int v) { seen.push_back("int " + std::to_string(v)); }
    // Goes through a stream because std::to_string would print a float with six decimals: 0.25
    // logs as "float 0.25" here and 0 as "float 0", which is what the expected lists spell out.
    void onFloat(float v) {
        std::ostringstream s;
        s << "float " << v;
        seen.push_back(s.str());
    }
    void onBool(bool v) { seen.push_back(std::string("bool ") + (v ? "true" : "false")); }
    // Logs the finished mask as one number. The item's list [1,3] arrives as bits 1 and 3, so 2 +
    // 8 gives "bits 10".
    void onBits(std::uint32_t v) { seen.push_back("bits " + std::to_string(v)); }
    void onString(const std::string& v) { seen.push_back("string " + v); }
    void onPoint(const engine::Point& v) {
        std::ostringstream s;
        s << "point " << v.x << "," << v.y;
        seen.push_back(s.str());
    }
    void onColor(const engine::Color3B& v) {
        seen.push_back("colour " + std::to_string(v.r) + "," + std::to_string(v.g) + "," +
                       std::to_string(v.b));
    }
    // Puts the space before each entry, so an empty list logs as plain "list", while an empty
    // string in onString still leaves the trailing space of "string ".
    void onList(const std::vector<std::string>& v) {
        std::string text = "list";
        for (const std::string& s : v)
            text += " " + s;
        seen.push_back(text);
    }
    void onExitInt(int v) { seen.push_back("exit " + std::to_string(v)); }
    void onUnitTimeInt(int v) { seen.push_back("unit time " + std::to_string(v)); }
    // Logs before it decides, so a failed check is still visible in seen. Any value but 1 breaks
    // the run: 2 and the default 0 both do.
    void breakIfNot(int v) {
        seen.push_back("check " + std::to_string(v));
        if (v != 1) setBreak(true);
    }
    // Writes the action into the same log as the effects, which lets a test see where it falls
    // among them, then hands over to the base class so the real change still happens.
    void changeAction(int id) override {
        seen.push_back("action " + std::to_string(id));
        CRVPluginTool::changeAction(id);
    }

    // One log shared by the effects and changeAction, in call order. Tests clear it between
    // phases, otherwise one phase's entries would show up in the next comparison.
    std::vector<std::string> seen;
};

// Ties each key to a member, a value type and a phase. The template argument names the plain value
// type even where the member takes a const reference, as with std::string for onString.
void registerProbeKeys(CRVPluginManager& m) {
    m.registerFunction<ProbePlugin, int>("nProbeInt", &ProbePlugin::onInt, kPhaseEnter);
    m.registerFunction<ProbePlugin, float>("fProbeFloat", &ProbePlugin::onFloat, kPhaseEnter);
    m.registerFunction<ProbePlugin, bool>("bProbeBool", &ProbePlugin::onBool, kPhaseEnter);
    m.registerFunction<ProbePlugin, std::uint32_t>("po2ProbeBits", &ProbePlugin::onBits, kPhaseEnter);
    m.registerFunction<ProbePlugin, std::string>("sProbeString", &ProbePlugin::onString, kPhaseEnter);
    m.registerFunction<ProbePlugin, engine::Point>("ptProbePoint", &ProbePlugin::onPoint, kPhaseEnter);
    m.registerFunction<ProbePlugin, engine::Color3B>("c3bProbeColor", &ProbePlugin::onColor, kPhaseEnter);
    m.registerFunction<ProbePlugin, std::vector<std::string>>("lsProbeList", &ProbePlugin::onList,
                                                              kPhaseEnter);
    m.registerFunction<ProbePlugin, int>("nProbe_Exit", &ProbePlugin::onExitInt, kPhaseExit);
    m.registerFunction<ProbePlugin, int>("nProbe_UnitTime", &ProbePlugin::onUnitTimeInt, kPhaseUnitTime);
    // Both precondition keys share one member, so the logged value is what tells them apart: in
    // "probe" this one holds 2 and the next holds 1.
    m.registerFunction<ProbePlugin, int>("nIfProbe", &ProbePlugin::breakIfNot, kPhasePrecondition);
    m.registerFunction<ProbePlugin, int>("nIfProbeAgain", &ProbePlugin::breakIfNot, kPhasePrecondition);
}

// "probe" lists nProbeInt twice and also names a key that is not registered; its "_lv2" entry
// replaces 7 with 9 at level 2. "bare" lists keys but holds no values, and leaves out
// nProbe_UnitTime and nIfProbe.
const char* const kItems = R"({"g":{
    "probe":{"sCustomArm":"unit","lsxFunctions":["nProbeInt","fProbeFloat","bProbeBool","po2ProbeBits",
        "sProbeString","ptProbePoint","c3bProbeColor","lsProbeList","nProbe_Exit","nProbe_UnitTime",
        "nIfProbe","nIfProbeAgain","nProbeInt","nNotARegistryKey"],
        "nProbeInt":7,"nProbeInt_lv2":9,"fProbeFloat":0.25,"bProbeBool":true,"po2ProbeBits":[1,3],
        "sProbeString":"spark","ptProbePoint":"{1.5,-2}","c3bProbeColor":"{10,20,30}",
        "lsProbeList":["a","b"],"nProbe_Exit":3,"nProbe_UnitTime":4,"nIfProbe":2,"nIfProbeAgain":1},
    "bare":{"sCustomArm":"unit","lsxFunctions":["nProbeInt","fProbeFloat","bProbeBool","po2ProbeBits",
        "sProbeString","ptProbePoint","c3bProbeColor","lsProbeList","nProbe_Exit","nIfProbeAgain"]}
}})";

class PluginRegistryTest : public SkillsBattleTest {
protected:
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kItems);
        // Comes after the base set-up and the items. The keys go to the shared manager, not to a
        // plugin, so they have to be there before probe() builds any behaviours.
        registerProbeKeys(*CRVPluginManager::share());
    }
    void TearDown() override {
        // Purges the shared manager before the base fixture is taken down. Since the first
        // registration of a key wins, keys left over from one test would make the next test's
        // registrations be refused.
        CRVPluginManager::purge();
        SkillsBattleTest::TearDown();
    }
    // A probe of the item at the level, its behaviours built.
    static ProbePlugin* probe(const std::string& name, int level) {
        auto* plugin = new ProbePlugin();
        plugin->Lua_ArmSprite::init();
        // The caller gets a pointer it does not own; a test that needs the plugin beyond the
        // current autorelease pool has to retain it.
        plugin->autorelease();
        plugin->initConfig(name);
        // The level has to be set before onInitModule builds the behaviours, because it decides
        // which values they carry: nProbeInt is 7 at level 1 and 9 at level 2.
        plugin->setLevel(level);
        plugin->onInitModule();
        // Drops whatever the set-up itself logged, so a test starts from an empty log.
        plugin->seen.clear();
        return plugin;
    }
};

// Each phase's list in "lsxFunctions" order, with the values the item
// holds at the plugin's level: the enter list after its "PluginPlay"
// action, the exit list before its "PluginStop" action; a key listed twice
// runs twice; an unknown key is skipped.
TEST_F(PluginRegistryTest, BehavioursComeFromTheListedKeysInOrderWithTheirValues) {
    struct Case {
        const char* item;
        int level;
        // Expected log of each phase. The precondition list must not be empty, since the loop
        // reads its front() to work out whether a break is expected.
        std::vector<std::string> enter, exit, unitTime, precondition;
    };
    const std::vector<Case> cases = {
        {"probe",
         1,
         {"action 40", "int 7", "float 0.25", "bool true", "bits 10", "string spark", "point 1.5,-2",
          "colour 10,20,30", "list a b", "int 7"},
         {"exit 3", "action 42"},
         {"unit time 4"},
         {"check 2"}},
        {"probe",
         2,
         {"action 40", "int 9", "float 0.25", "bool true", "bits 10", "string spark", "point 1.5,-2",
          "colour 10,20,30", "list a b", "int 9"},
         {"exit 3", "action 42"},
         {"unit time 4"},
         {"check 2"}},
        // Listed keys without a value take their type's default.
        {"bare",
         1,
         {"action 40", "int 0", "float 0", "bool false", "bits 0", "string ", "point 0,0", "colour 0,0,0",
          "list"},
         {"exit 0", "action 42"},
         {},
         {"check 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " level " + std::to_string(c.level));
        // A fresh plugin for each row, so a break or an action left by the previous row cannot
        // carry over.
        ProbePlugin* plugin = probe(c.item, c.level);
        plugin->onPluginEnter();
        EXPECT_EQ(plugin->seen, c.enter);
        plugin->seen.clear();
        plugin->onPluginExit();
        EXPECT_EQ(plugin->seen, c.exit);
        plugin->seen.clear();
        // "bare" expects an empty log here because its item does not list nProbe_UnitTime; a key
        // that is listed without a value would still run with a default.
        plugin->onUnitTime();
        EXPECT_EQ(plugin->seen, c.unitTime);
        plugin->seen.clear();
        // The first failed check breaks the run: the second is not made.
        EXPECT_EQ(CRVPlugin::isPluginPreconditionBreak(plugin), c.precondition.front() != "check 1");
        EXPECT_EQ(plugin->seen, c.precondition);
    }
}

TEST_F(PluginRegistryTest, TheFirstRegistrationOfAKeyIsKept) {
    CRVPluginManager* manager = CRVPluginManager::share();
    const std::size_t count = manager->getFunctionCount();
    // The second attempt differs in both member and phase. The unchanged count shows that nothing
    // was added, and the phase check below shows that the existing entry was not replaced either.
    const bool again =
        manager->registerFunction<ProbePlugin, int>("nProbeInt", &ProbePlugin::onExitInt, kPhaseExit);
    EXPECT_FALSE(again);
    EXPECT_EQ(manager->getFunctionCount(), count);
    // An ASSERT, because the next line dereferences the builder.
    ASSERT_NE(manager->findBuilder("nProbeInt"), nullptr);
    EXPECT_EQ(manager->findBuilder("nProbeInt")->phase(), kPhaseEnter);
    EXPECT_EQ(manager->findBuilder("nNotARegistryKey"), nullptr);
}

// An unknown key gives no leaf and leaves the phase alone; a known one
// gives its phase.
TEST_F(PluginRegistryTest, CatchFunctionAnswersTheKeysPhase) {
    ProbePlugin* plugin = probe("probe", 1);
    struct Case {
        const char* key;
        bool leaf;
        int phase;
    };
    // Phases are written as plain numbers, which pins the constants used at registration: enter 1,
    // exit 2, unit time 3 and precondition 4.
    const Case cases[] = {
        {"nProbeInt", true, 1}, {"nProbe_Exit", true, 2},        {"nProbe_UnitTime", true, 3},
        {"nIfProbe", true, 4},  {"nNotARegistryKey", false, -7},
    };
    for (const Case& c : cases) {
        // Starts from -7, which is none of the phases, so an untouched output can be told from a
        // written one. It is reset for each key, or an earlier answer would remain.
        int phase = -7;
        const bool leaf = CRVPluginManager::share()->catchFunction(plugin, c.key, phase) != nullptr;
        EXPECT_EQ(leaf, c.leaf) << c.key;
        EXPECT_EQ(phase, c.phase) << c.key;
    }
}

// A leaf bound to a plugin subclass does nothing on a plugin of another
// class; one without a member fails.
TEST_F(PluginRegistryTest, ALeafRunsOnlyOnItsOwnClass) {
    // Built directly instead of through the registry, with 5 as the value it passes on, so the
    // item's own 7 plays no part in the result.
    BehaviorTree::FunctionCallEx<ProbePlugin, void, int> leaf(&ProbePlugin::onInt, 5);
    ProbePlugin* plugin = probe("probe", 1);
    CRVPluginTool* other = new CRVPluginTool();
    other->autorelease();
    // Both plugins are passed as CRVPlugin pointers, so the static type says nothing about the
    // class and the leaf has to find it out at run time.
    EXPECT_EQ(leaf.execute(static_cast<CRVPlugin*>(plugin)), BehaviorTree::BT_SUCCESS);
    EXPECT_EQ(plugin->seen, std::vector<std::string>{"int 5"});
    EXPECT_EQ(leaf.execute(static_cast<CRVPlugin*>(other)), BehaviorTree::BT_FAILURE);
    BehaviorTree::FunctionCallEx<ProbePlugin, void, int> unbound(nullptr, 5);
    EXPECT_EQ(unbound.execute(static_cast<CRVPlugin*>(plugin)), BehaviorTree::BT_FAILURE);
}

TEST_F(PluginRegistryTest, ConditionsTestTheirClassAndValue) {
    ProbePlugin* plugin = probe("probe", 1);
    // The predicate calls getName() on a ProbePlugin, so the condition has to rule out null and
    // other classes before calling it; the tool and nullptr checks below cover those two cases.
    auto named = [](ProbePlugin* p, const std::string& name) { return p->getName() == name; };
    const BoolCondT<ProbePlugin, std::string> isProbe(named, "probe");
    const BoolCondT<ProbePlugin, std::string> isOther(named, "other");
    auto* tool = new CRVPluginTool();
    tool->autorelease();
    EXPECT_TRUE(isProbe.isTrue(plugin));
    EXPECT_FALSE(isOther.isTrue(plugin));
    EXPECT_FALSE(isProbe.isTrue(tool));
    EXPECT_FALSE(isProbe.isTrue(nullptr));
    // A plain BoolCond carries no test of its own and answers false, even for a plugin that
    // isProbe accepts.
    EXPECT_FALSE(BoolCond().isTrue(plugin));
}

} // namespace

} // namespace engine::test
