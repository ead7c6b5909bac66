/*
 * Checks the tables that put native functions and classes into a Lua state, and what a state holds
 * after registration. The expected orders below are compared with the registrars' own tables, and
 * each test then registers into a new state and inspects its globals through the fixture's
 * helpers. Those helpers leave the Lua stack as they found it, apart from eval, which empties it
 * on success. The last two tests tie the registered classes to the script API data, first method
 * by method, then by checking that the data names each listed class once.
 */
#include "src/shell/registrars/Engine_lua.h"
#include "src/shell/registrars/GameDelegateClasses.h"
#include "src/shell/registrars/GameFrameClasses.h"
#include "tests/binding/ScriptClassRows.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// The full orders of the three registrars; each table holds the classes
// that exist so far, in this order.
const Names kEngineGlobalOrder = {"StringResourceSetLang",    "loadLevelFile",    "loadLevelFileAsync",
                                  "removeUnusedSpriteFrames", "removeAllActions", "enableAllButtonTouch"};

// This list has two uses: the registrar's table must follow its order, and the script API data
// must contain each of its names exactly once. A name added here without a row in that data fails
// the coverage test.
const Names kEngineClassOrder = {"SimpleAudio",
                                 "Director",
                                 "Layer",
                                 "LayerColorRoundRim",
                                 "LayerColorRoundRect",
                                 "LayerGradient",
                                 "LayerGradientEx",
                                 "Scene",
                                 "LabelTTF",
                                 "LabelBMFont",
                                 "LabelAtlas",
                                 "LabelAtlasKeysString",
                                 "Label",
                                 "LabelNumberCountAction",
                                 "LabelAtlasAutoSplite",
                                 "MenuItemSprite",
                                 "MenuItemImage",
                                 "MenuItemFont",
                                 "Menu",
                                 "MenuScroll",
                                 "ProgressTimer",
                                 "EditBox",
                                 "Scale9Sprite",
                                 "ControlSlider",
                                 "ParticleSystemQuad",
                                 "Sprite",
                                 "Button",
                                 "ScrollLayer",
                                 "ScrollChildLayer",
                                 "AnimationCache",
                                 "Schedule",
                                 "MoveBy",
                                 "MoveTo",
                                 "ContentSizeTo",
                                 "JumpBy",
                                 "JumpTo",
                                 "BezierBy",
                                 "BezierTo",
                                 "ScaleTo",
                                 "ScaleBy",
                                 "Blink",
                                 "Shake",
                                 "Glow",
                                 "FadeIn",
                                 "FadeOut",
                                 "FadeTo",
                                 "TintTo",
                                 "TintBy",
                                 "RotateTo",
                                 "RotateBy",
                                 "DelayTime",
                                 "ProgressTo",
                                 "ProgressFromTo",
                                 "Show",
                                 "Hide",
                                 "Place",
                                 "RemoveSelf",
                                 "SkewBy",
                                 "SkewTo",
                                 "Speed",
                                 "Sequence",
                                 "Spawn",
                                 "Repeat",
                                 "RepeatForever",
                                 "TransitionRotoZoom",
                                 "TransitionMoveInL",
                                 "TransitionMoveInR",
                                 "TransitionMoveInT",
                                 "TransitionMoveInB",
                                 "TransitionSlideInL",
                                 "TransitionSlideInR",
                                 "TransitionSlideInB",
                                 "TransitionSlideInT",
                                 "TransitionShrinkGrow",
                                 "TransitionFlipX",
                                 "TransitionFlipY",
                                 "TransitionFlipAngular",
                                 "TransitionZoomFlipX",
                                 "TransitionZoomFlipY",
                                 "TransitionZoomFlipAngular",
                                 "TransitionCrossFade",
                                 "TransitionTurnOffTiles",
                                 "TransitionSplitCols",
                                 "TransitionSplitRows",
                                 "TransitionFadeTR",
                                 "TransitionFadeBL",
                                 "TransitionFadeUp",
                                 "TransitionFadeDown",
                                 "TransitionFade",
                                 "CallFunc",
                                 "CallFuncO",
                                 "EaseIn",
                                 "EaseOut",
                                 "EaseInOut",
                                 "EaseExponentialIn",
                                 "EaseExponentialOut",
                                 "EaseExponentialInOut",
                                 "EaseSineIn",
                                 "EaseSineOut",
                                 "EaseSineInOut",
                                 "EaseElastic",
                                 "EaseElasticIn",
                                 "EaseElasticOut",
                                 "EaseElasticInOut",
                                 "EaseBounce",
                                 "EaseBounceIn",
                                 "EaseBounceOut",
                                 "EaseBounceInOut",
                                 "EaseBackIn",
                                 "EaseBackOut",
                                 "EaseBackInOut",
                                 "SpriteFrameCache",
                                 "SpriteFrame",
                                 "Animation",
                                 "Animate",
                                 "SpriteBatchNode",
                                 "TextureCache",
                                 "ParallaxNode",
                                 "Waves3D",
                                 "SoundFadeBy",
                                 "SoundFadeTo",
                                 "RiderBar",
                                 "ProgressWithClock",
                                 "WheelDisk",
                                 "qelTableViewCell",
                                 "qelTableView",
                                 "ProtocolAnalytics",
                                 "ProtocolUser"};

using Group = GameDelegateClasses::Group;
// Pairs a class with the group that must register it, so that one table can check both order and
// grouping.
struct GameClass {
    const char* name;
    Group group;
};
// The order runs across the groups: the test compares the whole table as one sequence, then looks
// up each class for its group.
const GameClass kGameClassOrder[] = {
    {"RVBattleField", Group::NativeOwned},
    {"CRVSpriteRole", Group::NativeOwned},
    {"CRVParallaxNode", Group::NativeOwned},
    {"RVGaugeTank", Group::NativeOwned},
    {"ZRNAssetsManager", Group::NativeOwned},
    {"RVMagicSprite", Group::NativeOwned},
    {"CRVMultilayerBlood", Group::NativeOwned},
    {"CRVDispatch", Group::NativeOwned},
    {"CRVWakeButton", Group::NativeOwned},
    {"CRVSoundCatch", Group::NativeOwned},
    {"ArmSprite", Group::NativeOwned},
    {"RVDramaScriptSystem", Group::Plot},
    {"IqelDownloadMgr", Group::Plot},
    {"ProtoRPC", Group::Last},
    {"Math", Group::Last},
};

const Names kGameFrameClassOrder = {"ZRNGameCenter", "ZRNDevice"};

// Whether names keep the order of full, each appearing there once.
bool keepsOrder(const Names& names, const Names& full) {
    // The search never goes back: with full = A, B, C the names A, C pass, while C, A fails
    // because A lies before the point already reached. No names at all also pass.
    auto at = full.begin();
    for (const std::string& name : names) {
        at = std::find(at, full.end(), name);
        if (at == full.end()) return false;
        // Stepping past the match keeps a repeated name from matching the same place twice, so A,
        // A fails.
        ++at;
    }
    return true;
}

// Works for tables of functions and of classes alike, since it needs only a name field in each
// entry.
template <class Entries> Names namesOf(const Entries& entries) {
    Names names;
    for (const auto& entry : entries)
        names.emplace_back(entry.name);
    return names;
}

// The game entries keep their name one level down, in cls, beside the group, so namesOf does not
// fit them.
Names gameClassNames() {
    Names names;
    for (const auto& entry : GameDelegateClasses::classes())
        names.emplace_back(entry.cls.name);
    return names;
}

// Gives each test its own Lua state, so classes registered by one test cannot make another pass.
// Registration is left to the tests, because some of them check a single registrar or group.
class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        // The snippets run by eval need the standard libraries, for example tostring and the
        // string method sub.
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    // A global that was never set reads as nil and gives LUA_TNIL, so a missing name is an
    // ordinary answer and no error.
    int globalType(const std::string& name) {
        lua_getglobal(L, name.c_str());
        const int type = lua_type(L, -1);
        lua_pop(L, 1);
        return type;
    }
    // Whether the global is a class table whose "new" constructs.
    bool isClassTable(const std::string& name) {
        lua_getglobal(L, name.c_str());
        bool table = lua_istable(L, -1);
        // The field may be read only from a table: indexing nil raises a Lua error, and outside a
        // protected call that ends the process.
        if (table) {
            lua_getfield(L, -1, "new");
            // Only a C function counts, so a "new" written in Lua would be refused. The function
            // is not called here.
            table = lua_iscfunction(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return table;
    }
    bool classTablesExist(const Names& names) {
        for (const std::string& name : names) {
            // The expectation puts the class name in the report, and the return value then stops
            // at the first class that fails. An ASSERT would not compile here, as it needs a
            // function returning void.
            EXPECT_TRUE(isClassTable(name)) << name;
            if (!isClassTable(name)) return false;
        }
        return true;
    }
    // The method names of the class table of a registered class: every
    // field but the constructor "new", sorted.
    Names methodNames(const std::string& className) {
        Names names;
        lua_getglobal(L, className.c_str());
        // A missing class gives an empty list, the same answer as a class table without methods.
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return names;
        }
        // A nil key asks lua_next for the first entry.
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            // Drops the value but leaves the key, from which the next lua_next call continues.
            lua_pop(L, 1);
            // The type is tested first because lua_tostring changes a number key into a string in
            // place, which would confuse lua_next.
            if (lua_type(L, -1) == LUA_TSTRING && std::string(lua_tostring(L, -1)) != "new")
                names.emplace_back(lua_tostring(L, -1));
        }
        // lua_next has already removed the last key when it ends the loop, so only the table is
        // left to pop.
        lua_pop(L, 1);
        // Table traversal has no fixed order, and the set_difference calls that use this list
        // require sorted input.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The classes of every registrar, registered into the state.
    Names registerEveryClass() {
        // The names come from the registrars' tables and not from the lists above, so a caller
        // tests what is really registered.
        Names names = namesOf(Engine_lua::classes());
        Engine_lua::init(L);
        // The groups are named one by one; a further group would have to be added here to be
        // covered.
        for (Group group : {Group::NativeOwned, Group::Plot, Group::Last})
            GameDelegateClasses::registerGroup(L, group);
        for (const std::string& name : gameClassNames())
            names.push_back(name);
        GameFrameClasses::init(L);
        for (const std::string& name : namesOf(GameFrameClasses::classes()))
            names.push_back(name);
        return names;
    }
    // Takes a Lua expression, not a statement, since "return " is put in front. A failure comes
    // back as text starting with "error: ", so a comparison with the expected value shows the
    // message.
    std::string eval(const std::string& code) {
        if (luaL_dostring(L, ("return " + code).c_str()) != LUA_OK)
            return std::string("error: ") + lua_tostring(L, -1);
        // The conversion honours __tostring. The text must be copied before the stack is cleared,
        // because Lua owns the characters and may free them afterwards.
        std::string text = luaL_tolstring(L, -1, nullptr);
        lua_settop(L, 0);
        return text;
    }

    // Owned by the fixture from SetUp to TearDown. One test swaps in a state of its own for a
    // while, as the helpers work only on this member.
    lua_State* L = nullptr;
};

TEST_F(RegistrarTest, EngineTablesKeepTheirOrder) {
    EXPECT_TRUE(keepsOrder(namesOf(Engine_lua::globals()), kEngineGlobalOrder));
    EXPECT_TRUE(keepsOrder(namesOf(Engine_lua::classes()), kEngineClassOrder));
}

TEST_F(RegistrarTest, EngineInitSetsEveryGlobalAndClass) {
    Engine_lua::init(L);
    for (const std::string& name : namesOf(Engine_lua::globals()))
        EXPECT_EQ(globalType(name), LUA_TFUNCTION) << name;
    EXPECT_TRUE(classTablesExist(namesOf(Engine_lua::classes())));
}

TEST_F(RegistrarTest, EngineInstancesConvertToTextWithTheirClassName) {
    Engine_lua::init(L);
    // A script-made Director is never collected away: it goes by its own
    // "release".
    const char* textOf = "(function(d) local text = tostring(d) d:release() return text:sub(1, 9) end)";
    // Nine characters are "Director" and the space after it, which leaves out the rest of the
    // text. The text is taken before the release, while the object still exists, and the next line
    // repeats this for the other way to construct.
    EXPECT_EQ(eval(std::string(textOf) + "(Director())"), "Director ");
    EXPECT_EQ(eval(std::string(textOf) + "(Director.new())"), "Director ");
}

TEST_F(RegistrarTest, RegistrationIsPerState) {
    Engine_lua::init(L);
    lua_State* other = luaL_newstate();
    lua_getglobal(other, "Director");
    // Had registration reached beyond the state it was given, this second state would know the
    // class too.
    EXPECT_TRUE(lua_isnil(other, -1));
    lua_close(other);
}

TEST_F(RegistrarTest, RemoveAllActionsEmptiesTheDirectorsActionManager) {
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    ASSERT_NE(actions, nullptr);
    engine::Node* node = engine::Node::create();
    // The test's own reference keeps the node valid for the count after its actions are gone; the
    // release near the end gives it back.
    node->retain();
    actions->addAction(engine::DelayTime::create(5), node, false);
    actions->addAction(engine::DelayTime::create(5), node, false);
    // Two running actions first, so that the later zero is the work of the script call and not of
    // actions that were never added.
    ASSERT_EQ(actions->numberOfRunningActionsInTarget(node), 2u);
    Engine_lua::init(L);
    ASSERT_EQ(luaL_dostring(L, "return removeAllActions()"), LUA_OK) << lua_tostring(L, -1);
    // luaL_dostring keeps all results of the chunk on the stack, so an empty stack proves that the
    // function returns no value.
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(actions->numberOfRunningActionsInTarget(node), 0u);
    node->release();
    // Drains the pool after the test's reference is given back, so the objects it created do not
    // live on into later tests.
    engine::PoolManager::sharedPoolManager()->pop();
}

TEST_F(RegistrarTest, GameTableKeepsOrderAndGroups) {
    Names full;
    for (const GameClass& c : kGameClassOrder)
        full.emplace_back(c.name);
    EXPECT_TRUE(keepsOrder(gameClassNames(), full));
    for (const auto& entry : GameDelegateClasses::classes()) {
        // The lookup goes through std::string to compare the characters of the names, not the
        // addresses of two literals.
        auto known = std::find_if(std::begin(kGameClassOrder), std::end(kGameClassOrder),
                                  [&](const GameClass& c) { return std::string(c.name) == entry.cls.name; });
        // Must stop the test, since the next line reads through known and the end of the array
        // holds no entry.
        ASSERT_NE(known, std::end(kGameClassOrder)) << entry.cls.name;
        EXPECT_EQ(known->group, entry.group) << entry.cls.name;
    }
}

TEST_F(RegistrarTest, GameGroupRegistersOnlyItsClasses) {
    for (Group group : {Group::NativeOwned, Group::Plot, Group::Last}) {
        // Each group needs a new state, or classes of the group before it would still be found. No
        // standard libraries are opened, so registration has to work without them.
        lua_State* state = luaL_newstate();
        // Puts the new state where isClassTable looks and keeps the fixture's state aside.
        std::swap(L, state);
        GameDelegateClasses::registerGroup(L, group);
        for (const auto& entry : GameDelegateClasses::classes()) {
            // Checks both directions: classes of this group must exist, and those of the other
            // groups must not.
            EXPECT_EQ(isClassTable(entry.cls.name), entry.group == group) << entry.cls.name;
        }
        // Swapping back before the close leaves the fixture's own state for TearDown. The checks
        // in between do not return early, so this line is reached.
        std::swap(L, state);
        lua_close(state);
    }
}

TEST_F(RegistrarTest, GameFrameTableKeepsOrderAndRegisters) {
    EXPECT_TRUE(keepsOrder(namesOf(GameFrameClasses::classes()), kGameFrameClassOrder));
    GameFrameClasses::init(L);
    EXPECT_TRUE(classTablesExist(namesOf(GameFrameClasses::classes())));
}

TEST_F(RegistrarTest, EveryRegisteredClassHoldsTheMethodNamesOfTheScriptApi) {
    for (const std::string& name : registerEveryClass()) {
        bool known = false;
        const Names expected = script_api::expectedMethods(name, known);
        // An unknown class is reported once and then skipped; comparing it would list its methods
        // as differences as well.
        EXPECT_TRUE(known) << name << " is no class of the script API";
        if (!known) continue;
        const Names actual = methodNames(name);
        Names missing, extra;
        // Both inputs must be sorted: methodNames sorts the actual names, and the expected ones
        // have to arrive in order.
        std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                            std::back_inserter(missing));
        std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                            std::back_inserter(extra));
        // In the report "-" marks a method the class lacks and "+" one the API does not list, for
        // example "Layer: -addChild +other".
        std::string text;
        for (const std::string& m : missing)
            text += " -" + m;
        for (const std::string& m : extra)
            text += " +" + m;
        EXPECT_TRUE(missing.empty() && extra.empty()) << name << ":" << text;
    }
}

TEST_F(RegistrarTest, TheScriptApiDataCoversEveryClassOnce) {
    Names all;
    // A row can hold several classes, so the rows are flattened into one list before counting.
    for (const auto& row : script_api::classRows())
        all.insert(all.end(), row.classes.begin(), row.classes.end());
    // The total works together with the counts below: they show that each listed class occurs
    // once, and an equal total then leaves no room for a class outside the lists.
    EXPECT_EQ(all.size(),
              kEngineClassOrder.size() + std::size(kGameClassOrder) + kGameFrameClassOrder.size());
    for (const std::string& name : kEngineClassOrder)
        EXPECT_EQ(std::count(all.begin(), all.end(), name), 1) << name;
    for (const GameClass& c : kGameClassOrder)
        EXPECT_EQ(std::count(all.begin(), all.end(), std::string(c.name)), 1) << c.name;
    for (const std::string& name : kGameFrameClassOrder)
        EXPECT_EQ(std::count(all.begin(), all.end(), name), 1) << name;
}

} // namespace
