/*
 * Checks that the shared method-entry macros list the right names in the right order and bind each
 * name to the member of that name. The probe class supplies the members the macros refer to,
 * nearly all of them answering their own name as a string. One test compares the macro tables
 * directly with the script API's block names; the other calls those names from Lua on a registered
 * probe and compares the answers.
 */
#include "src/binding/MethodEntries.h"
#include "ScriptClassRows.h"
#include "src/binding/Lunar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// clang-format off
// Every member answers its own name, so that a block line bound to the
// wrong member shows.
#define ANSWER_NAME(name)            \
    int name(lua_State* L) {         \
        lua_pushstring(L, #name);    \
        return 1;                    \
    }

// The action, sprite and touch members come from a base, as in the
// wrappers, which inherit most of them.
class BlockBase {
public:
    virtual ~BlockBase() = default;
    ANSWER_NAME(getTag) ANSWER_NAME(setTag) ANSWER_NAME(Update)
    ANSWER_NAME(initWithFile) ANSWER_NAME(initWithSpriteFrameName) ANSWER_NAME(initWithSpriteFrame)
    ANSWER_NAME(setAntiAlias) ANSWER_NAME(getColor) ANSWER_NAME(setColor) ANSWER_NAME(setFlipX)
    ANSWER_NAME(setFlipY) ANSWER_NAME(isFlipX) ANSWER_NAME(isFlipY) ANSWER_NAME(setIsOpacityModifyRGB)
    ANSWER_NAME(getIsOpacityModifyRGB) ANSWER_NAME(setOpacity) ANSWER_NAME(getOpacity)
    ANSWER_NAME(setEnableLuaTouch) ANSWER_NAME(getEnableLuaTouch) ANSWER_NAME(setLuaTouchName)
};

class lua_BlockProbe : public BlockBase {
public:
    static const char className[];
    static Lunar<lua_BlockProbe>::RegType methods[];

    ANSWER_NAME(setGray) ANSWER_NAME(isGray) ANSWER_NAME(setGlow) ANSWER_NAME(setHue)
    ANSWER_NAME(setSaturation) ANSWER_NAME(setLightness)
    ANSWER_NAME(initWithItems) ANSWER_NAME(alignItemsVertically) ANSWER_NAME(alignItemsVerticallyWithPadding)
    ANSWER_NAME(alignItemsHorizontally) ANSWER_NAME(alignItemsHorizontallyWithPadding)
    ANSWER_NAME(alignItemsInColumns) ANSWER_NAME(alignItemsInRows)
    ANSWER_NAME(enableScroll) ANSWER_NAME(enableAutoBerth) ANSWER_NAME(setBerthAnchor) ANSWER_NAME(setMarginSpace)
    ANSWER_NAME(setVerticalDirection) ANSWER_NAME(setIsCropDraw) ANSWER_NAME(setLuaCallback)
    ANSWER_NAME(getLuaCallback) ANSWER_NAME(setLuaCallbackForDrag) ANSWER_NAME(ImmediateMoveTo)
    ANSWER_NAME(unfoldMoveTo) ANSWER_NAME(autoMoveTo) ANSWER_NAME(autoMoveBy) ANSWER_NAME(resetContentLayerPos)
    ANSWER_NAME(setBerthScale) ANSWER_NAME(getBerthScale) ANSWER_NAME(setAutoUnfold) ANSWER_NAME(getBerthNumber)
    ANSWER_NAME(removeChildByIndex) ANSWER_NAME(clearChildArray) ANSWER_NAME(removeAllChildrenAndArray)
    ANSWER_NAME(refreshChildArray) ANSWER_NAME(setOpposite) ANSWER_NAME(endInit) ANSWER_NAME(autoArrange)
    ANSWER_NAME(setIsElastic) ANSWER_NAME(getIsElastic)
    // The class's own member hides the inherited one.
    int setOpacity(lua_State* L) {
        // The differing text shows which setOpacity was reached; with the plain name, a call to
        // the inherited member would look the same.
        lua_pushstring(L, "own setOpacity");
        return 1;
    }
};
// clang-format on

const char lua_BlockProbe::className[] = "BlockProbe";
// For an inherited member, &lua_BlockProbe::getTag yields a pointer to a member of BlockBase,
// which converts to the derived class's pointer type when stored in the table.
Lunar<lua_BlockProbe>::RegType lua_BlockProbe::methods[] = {
    LUNAR_ACTION_ENTRIES(lua_BlockProbe),
    LUNAR_SPRITE_ENTRIES(lua_BlockProbe),
    LUNAR_SHADER_ENTRIES(lua_BlockProbe),
    LUNAR_TOUCH_ENTRIES(lua_BlockProbe),
    LUNAR_MENU_ENTRIES(lua_BlockProbe),
    LUNAR_SCROLL_ENTRIES(lua_BlockProbe),
    {nullptr, nullptr},
};

// Each block's entries, checked against the block's names in the script
// API data.
struct Block {
    const char* title;
    script_api::Block block;
    // The macro expanded by itself, without the closing null pair, so its size can be compared
    // with the number of names.
    std::vector<Lunar<lua_BlockProbe>::RegType> entries;
};

// The list is a function-local static, so it is built at the first call and then shared by both
// tests.
const std::vector<Block>& blocks() {
    static const std::vector<Block> all = {
        {"action", script_api::kAction, {LUNAR_ACTION_ENTRIES(lua_BlockProbe)}},
        {"sprite", script_api::kSprite, {LUNAR_SPRITE_ENTRIES(lua_BlockProbe)}},
        {"shader", script_api::kShader, {LUNAR_SHADER_ENTRIES(lua_BlockProbe)}},
        {"touch", script_api::kTouch, {LUNAR_TOUCH_ENTRIES(lua_BlockProbe)}},
        {"menu", script_api::kMenu, {LUNAR_MENU_ENTRIES(lua_BlockProbe)}},
        {"scroll", script_api::kScroll, {LUNAR_SCROLL_ENTRIES(lua_BlockProbe)}},
    };
    return all;
}

class MethodEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<lua_BlockProbe>::Register_noGc(L);
        // push needs the class's metatable, so registration comes first. The probe is a fixture
        // member and is destroyed only after TearDown has closed the state that refers to it.
        Lunar<lua_BlockProbe>::push(L, &m_probe, false);
        lua_setglobal(L, "probe");
    }
    void TearDown() override { lua_close(L); }

    std::string call(const std::string& method) {
        const std::string code = "return probe:" + method + "()";
        // A raised error becomes the answer, so a missing entry fails the comparison with Lua's
        // message in view.
        if (luaL_dostring(L, code.c_str()) != LUA_OK) return std::string("error: ") + lua_tostring(L, -1);
        // Copied before the stack is cleared, since the pointer belongs to the Lua string on it.
        std::string answer = lua_tostring(L, -1);
        lua_settop(L, 0);
        return answer;
    }

    lua_BlockProbe m_probe;
    lua_State* L = nullptr;
};

TEST_F(MethodEntriesTest, EachBlockHasItsNamesInOrder) {
    for (const Block& block : blocks()) {
        const script_api::Names expected = script_api::blockNames(block.block);
        // Stops the test on unequal sizes, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(block.entries.size(), expected.size()) << block.title;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(block.entries[i].name, expected[i]) << block.title;
        }
    }
}

TEST_F(MethodEntriesTest, EachNameCallsTheMemberOfThatName) {
    for (const Block& block : blocks()) {
        for (const std::string& name : script_api::blockNames(block.block)) {
            // The expected answer is the name itself, except for setOpacity, where the probe's own
            // member hides the inherited one and gives a different text.
            const std::string expected = name == "setOpacity" ? "own setOpacity" : name;
            EXPECT_EQ(call(name), expected) << block.title;
        }
    }
}

} // namespace
