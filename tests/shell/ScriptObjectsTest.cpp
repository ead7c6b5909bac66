// Script objects as a script sees them across every registered class:
// object arguments of the wrong kind, handles kept after "release", the
// children array and the ownership of script-made objects.
#include "src/binding/LunarUserdata.h"
#include "src/shell/registrars/Engine_lua.h"
#include "src/shell/registrars/GameDelegateClasses.h"
#include "src/shell/registrars/GameFrameClasses.h"
#include "tests/binding/ScriptClassRows.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using Group = GameDelegateClasses::Group;

class ScriptObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PoolManager::sharedPoolManager()->push();
        L = luaL_newstate();
        luaL_openlibs(L);
        engine::Node::setCallbackLuaState(L);
        Engine_lua::init(L);
        for (Group group : {Group::NativeOwned, Group::Plot, Group::Last})
            GameDelegateClasses::registerGroup(L, group);
        GameFrameClasses::init(L);
        ASSERT_EQ(luaL_dostring(L, "facade = Director()"), LUA_OK);
    }
    void TearDown() override {
        lua_settop(L, 0);
        ASSERT_EQ(luaL_dostring(L, "facade:release() object = nil"), LUA_OK) << lua_tostring(L, -1);
        engine::PoolManager::sharedPoolManager()->pop();
        engine::Node::setCallbackLuaState(nullptr);
        lua_close(L);
        engine::Director::sharedDirector()->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }

    // The classes of every registrar.
    static std::vector<std::string> registeredClasses() {
        std::vector<std::string> names;
        for (const ScriptClassEntry& entry : Engine_lua::classes())
            names.emplace_back(entry.name);
        for (const GameDelegateClasses::Entry& entry : GameDelegateClasses::classes())
            names.emplace_back(entry.cls.name);
        for (const ScriptClassEntry& entry : GameFrameClasses::classes())
            names.emplace_back(entry.name);
        return names;
    }

    // Runs a chunk; answers its error text, or "(no error)".
    std::string error(const std::string& code) {
        if (luaL_dostring(L, code.c_str()) == LUA_OK) {
            lua_settop(L, 0);
            return "(no error)";
        }
        std::string text = lua_tostring(L, -1);
        lua_settop(L, 0);
        return text;
    }
    std::string eval(const std::string& code) {
        if (luaL_dostring(L, ("return " + code).c_str()) != LUA_OK) {
            std::string text = std::string("error: ") + lua_tostring(L, -1);
            lua_settop(L, 0);
            return text;
        }
        std::string text = luaL_tolstring(L, 1, nullptr);
        lua_settop(L, 0);
        return text;
    }
    engine::Object* globalObject(const char* name) {
        lua_getglobal(L, name);
        engine::Object* object = getLunarEngineObject(L, -1);
        lua_pop(L, 1);
        return object;
    }

    lua_State* L = nullptr;
};

// A userdata that is no engine object (a file handle, a facade) where a
// member takes a node, scene or action is the argument error naming what
// the member takes; nil stays a quiet no-op.
TEST_F(ScriptObjectsTest, ForeignUserdataAsObjectArgumentIsAnArgumentError) {
    struct Case {
        const char* code;
        const char* error; // the tail of the message, or "(no error)"
    };
    const Case cases[] = {
        {"Layer():addChild(io.stdout)", "bad argument #1 to 'addChild' (Node expected, got userdata)"},
        {"Layer():addChild(facade)", "bad argument #1 to 'addChild' (Node expected, got userdata)"},
        {"Layer.addChild(Layer(), io.stdout)", "bad argument #2 to 'addChild' (Node expected, got userdata)"},
        {"Sprite():addChild(io.stdout, 1, 2)", "bad argument #1 to 'addChild' (Node expected, got userdata)"},
        {"Layer():removeChild(io.stdout)", "bad argument #1 to 'removeChild' (Node expected, got userdata)"},
        {"Layer():reorderChild(io.stdout, 3)",
         "bad argument #1 to 'reorderChild' (Node expected, got userdata)"},
        {"Layer():isChildOf(io.stderr)", "bad argument #1 to 'isChildOf' (Node expected, got userdata)"},
        {"Scene():runAction(io.stdout)", "bad argument #1 to 'runAction' (Action expected, got userdata)"},
        {"Scene():stopAction(io.stdout)", "bad argument #1 to 'stopAction' (Action expected, got userdata)"},
        {"facade:runWithScene(io.stdout)",
         "bad argument #1 to 'runWithScene' (Scene expected, got userdata)"},
        {"facade:replaceScene(facade)", "bad argument #1 to 'replaceScene' (Scene expected, got userdata)"},
        {"CRVParallaxNode():addChild(io.stdout, 1, 1, 1, 0, 0)",
         "bad argument #1 to 'addChild' (Node expected, got userdata)"},
        {"CRVParallaxNode():SetGameLayer(io.stdout)",
         "bad argument #1 to 'SetGameLayer' (Node expected, got userdata)"},
        {"CRVParallaxNode():StartFollow(io.stdout)",
         "bad argument #1 to 'StartFollow' (Node expected, got userdata)"},
        {"RVBattleField():pauseNode(io.stdout, true)",
         "bad argument #1 to 'pauseNode' (Node expected, got userdata)"},
        {"Menu():initWithItems(Sprite(), io.stdout)",
         "bad argument #2 to 'initWithItems' (Node expected, got userdata)"},
        {"MenuItemSprite():initFromNormalSprite(Sprite(), io.stdout)",
         "bad argument #2 to 'initFromNormalSprite' (Node expected, got userdata)"},
        {"Layer():addChild(nil)", "(no error)"},
        {"Layer():runAction(42)", "(no error)"},
        {"facade:runWithScene()", "(no error)"},
        {"facade:runWithScene(Layer())", "(no error)"},
    };
    for (const Case& c : cases)
        EXPECT_THAT(error(c.code), EndsWith(c.error)) << c.code;
}

// Every class whose table has "release": once the script's release has
// destroyed the object, any call through the handle it still holds is the
// script error "<Class> object was released", never a use of freed memory.
TEST_F(ScriptObjectsTest, HandleKeptAfterReleaseAnswersObjectWasReleased) {
    // The constructions that need arguments; the others construct bare.
    const std::map<std::string, std::string> arguments = {
        {"LabelAtlas", "('0', 'missing.png', 8, 8, '0')"},
        {"LabelAtlasKeysString", "('0', 'missing.png', 8, 8, '0')"},
    };
    int checked = 0;
    for (const std::string& name : registeredClasses()) {
        bool known = false;
        const auto methods = script_api::expectedMethods(name, known);
        if (std::find(methods.begin(), methods.end(), "release") == methods.end()) continue;
        auto given = arguments.find(name);
        const std::string construction = name + (given == arguments.end() ? "()" : given->second);
        const std::string code = "local o = " + construction + " o:release() o:release()";
        const std::string text = error(code);
        // A class whose construction needs arguments not listed above is
        // left to its own tests.
        if (text.find("to '" + name + "'") != std::string::npos) continue;
        ++checked;
        EXPECT_THAT(text, EndsWith(name + " object was released")) << name;
    }
    EXPECT_THAT(error("local d = Director() d:release() d:getWinSize()"),
                EndsWith("Director object was released"));
    EXPECT_GE(checked, 11);
}

// The objects that script constructors make are autoreleased where the
// script API says so: the pool's drain destroys them unless a script
// retained them. The others keep their construction reference.
TEST_F(ScriptObjectsTest, ScriptMadeObjectsAreAutoreleasedWhereTheApiSaysSo) {
    struct Case {
        const char* code;
        bool autoreleased;
    };
    const Case cases[] = {
        {"Layer()", true},
        {"LayerGradient()", true},
        {"LayerGradient(10, 20)", true},
        {"Scene()", true},
        {"Sprite()", true},
        {"Button()", true},
        {"SpriteBatchNode('missing.png')", true},
        {"SpriteBatchNode()", false},
        {"CRVParallaxNode()", true},
        {"RVBattleField()", true},
        {"Math()", true},
        {"Math.new()", true},
        {"ProtoRPC()", false},
    };
    for (const Case& c : cases) {
        engine::PoolManager::sharedPoolManager()->push();
        ASSERT_EQ(luaL_dostring(L, (std::string("object = ") + c.code).c_str()), LUA_OK)
            << lua_tostring(L, -1);
        engine::WeakRef<engine::Object> object(globalObject("object"));
        ASSERT_NE(object.get(), nullptr) << c.code;
        engine::PoolManager::sharedPoolManager()->pop();
        EXPECT_EQ(object.get() == nullptr, c.autoreleased) << c.code;
        if (object.get()) object.get()->release();
    }
}

// getChildren is a dense array of the children that have a script class,
// in child order: a plain engine node among them leaves no hole.
TEST_F(ScriptObjectsTest, ChildrenArrayIsDenseAndSkipsNodesWithoutScriptClass) {
    ASSERT_EQ(luaL_dostring(L, "object = Layer() first = Sprite() last = Scene() object:addChild(first)"),
              LUA_OK)
        << lua_tostring(L, -1);
    auto* layer = dynamic_cast<engine::Node*>(globalObject("object"));
    ASSERT_NE(layer, nullptr);
    layer->addChild(engine::Node::create());
    layer->addChild(engine::Node::create());
    ASSERT_EQ(luaL_dostring(L, "object:addChild(last)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(eval("#object:getChildren()"), "2");
    EXPECT_EQ(
        eval(
            "(function() local n = 0 for _ in ipairs(object:getChildren()) do n = n + 1 end return n end)()"),
        "2");
    EXPECT_EQ(eval("object:getChildren()[1] == first and object:getChildren()[2] == last"), "true");
    EXPECT_EQ(eval("#Layer():getChildren()"), "0");
}

} // namespace
