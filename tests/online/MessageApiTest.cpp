/*
 * Runs short Lua chunks against protobuf message handles and compares the text that comes back.
 * Each fixture test starts with an empty message "m", and the table-driven ones clear it before
 * each row, so rows do not depend on one another. Script errors also come back as text from eval,
 * which is how misuse is checked. The last test does without the fixture and builds its own script
 * state, to see how handles behave before SetID has been called.
 */
#include "BridgeFixture.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Message handles on a Sample message "m" in the bridge's script state.
class MessageApiTest : public BridgeTest {
protected:
    void SetUp() override {
        // The base class must be set up first, since it provides the "rpc" object used on the next
        // line.
        BridgeTest::SetUp();
        run("m = rpc:NewMessage('sample.Sample')");
    }
};

TEST_F(MessageApiTest, TheMetatableHoldsTheThirtySixFunctions) {
    // Entries that are not functions are left out of the count, __index among them, because it is
    // the metatable itself.
    EXPECT_EQ(eval("(function() local n = 0 for k, v in pairs(getmetatable(m)) do if type(v) == 'function' "
                   "then n = n + 1 end end return n end)()"),
              "36");
    EXPECT_EQ(eval("getmetatable(m).__index == getmetatable(m)"), "true");
}

TEST_F(MessageApiTest, ValuesRoundTripByType) {
    // Each code is a list of statements ending in a return, not an expression.
    struct Case {
        const char* code;
        const char* expected;
    };
    // 32-bit setters keep the low 32 bits, so 2^32 + 3 reads back as 3, and an unsigned field set
    // to -1 reads as -1. 0.1 loses digits in a float field and no longer equals the script's
    // number, while 0.5 is exact. An unknown enum name leaves the old value or adds nothing. For
    // repeated fields the last argument is an index from 0: after adding 1 and 2, setting index 0
    // to 9 gives 9 + 2 = 11.
    const Case cases[] = {
        {"m:SetInt32('i32', -7) return m:GetInt32('i32')", "-7"},
        {"m:SetInt32('i32', 2^32 + 3) return m:GetInt32('i32')", "3"},
        // 64-bit fields keep their 64 bits.
        {"m:SetInt64('i64', 2^32 + 5) return m:GetInt64('i64')", "4294967301"},
        {"m:SetInt64('i64', -2^40) return m:GetInt64('i64')", "-1099511627776"},
        {"m:SetUInt64('u64', 2^40 + 1) return m:GetUInt64('u64')", "1099511627777"},
        {"m:SetUInt32('u32', -1) return m:GetUInt32('u32')", "-1"},
        {"m:SetFloat('f', 0.1) return m:GetFloat('f') == 0.1", "false"},
        {"m:SetFloat('f', 0.5) return m:GetFloat('f')", "0.5"},
        {"m:SetDouble('d', 0.1) return m:GetDouble('d')", "0.1"},
        {"m:SetBool('b', 'yes') return m:GetBool('b')", "true"},
        {"m:SetBool('b', nil) return m:GetBool('b')", "false"},
        {"m:SetString('s', 'a\\0b') return #m:GetString('s')", "3"},
        {"m:SetEnum('e', 'BLUE') return m:GetEnum('e')", "BLUE"},
        {"m:SetEnum('e', 'GREEN') m:SetEnum('e', 'PURPLE') return m:GetEnum('e')", "GREEN"},
        {"m:AddInt32('ri32', 1) m:AddInt32('ri32', 2) m:SetInt32('ri32', 9, 0) return m:GetInt32('ri32', 0) "
         "+ m:GetInt32('ri32', 1)",
         "11"},
        {"m:AddInt64('ri64', 2^33) return m:GetInt64('ri64', 0)", "8589934592"},
        {"m:AddUInt64('ru64', 2^34) return m:GetUInt64('ru64', 0)", "17179869184"},
        {"m:AddString('rs', 'x') m:AddString('rs', 'y') m:SwapElements('rs', 0, 1) return m:GetString('rs', "
         "0)",
         "y"},
        {"m:AddEnum('re', 'RED') m:AddEnum('re', 'NOPE') return m:FieldSize('re')", "1"},
        {"m:AddBool('rb', true) m:RemoveLast('rb') return m:FieldSize('rb')", "0"},
        {"m:AddDouble('rd', 1.5) m:AddFloat('rf', 2.5) return m:GetDouble('rd', 0) + m:GetFloat('rf', 0)",
         "4"},
        {"m:AddUInt32('ru32', 7) return m:GetUInt32('ru32', 0)", "7"},
    };
    for (const Case& c : cases) {
        // Empties the repeated fields too; otherwise the sizes and indexes expected below would
        // depend on the rows before.
        run("m:Clear()");
        // Wrapping the statements in a function that is called at once turns them into the
        // expression eval needs.
        EXPECT_EQ(eval("(function() " + std::string(c.code) + " end)()"), c.expected) << c.code;
    }
}

TEST_F(MessageApiTest, SubMessagesAreChangedInPlace) {
    EXPECT_EQ(eval("m:HasField('inner')"), "false");
    // GetMessage hands out the sub-message itself, not a copy. Writing through the handle changes
    // "m" and makes "inner" count as present.
    run("local inner = m:GetMessage('inner') inner:SetInt32('n', 4)");
    EXPECT_EQ(eval("m:HasField('inner')"), "true");
    EXPECT_EQ(eval("m:GetMessage('inner'):GetInt32('n')"), "4");
    // AddMessage returns the handle of the new element, so it can be filled in the same statement.
    run("m:AddMessage('rinner'):SetInt32('n', 8)");
    EXPECT_EQ(eval("m:GetMessage('rinner', 0):GetInt32('n')"), "8");
    run("m:ClearField('inner')");
    EXPECT_EQ(eval("m:HasField('inner')"), "false");
}

TEST_F(MessageApiTest, SwapExchangesTwoMessagesOfOneType) {
    // The contents change places and the handles stay: "m" now holds 2 and "m2" holds 1, and 2 *
    // 10 + 1 gives 21.
    run("m2 = rpc:NewMessage('sample.Sample') m:SetInt32('i32', 1) m2:SetInt32('i32', 2) m:Swap(m2)");
    EXPECT_EQ(eval("m:GetInt32('i32') * 10 + m2:GetInt32('i32')"), "21");
    EXPECT_THAT(eval("m:Swap(rpc:NewMessage('sample.Inner'))"),
                HasSubstr("Swap of sample.Sample and sample.Inner"));
}

TEST_F(MessageApiTest, UndeclaredFieldsChangeNothingAndReadNothing) {
    for (const char* code :
         {"m:SetInt32('nope', 1)", "m:AddString('nope', 'x')", "m:SetEnum('nope', 'RED')",
          "m:ClearField('nope')", "m:SwapElements('nope', 0, 1)", "m:RemoveLast('nope')"}) {
        run(code);
    }
    // select('#') counts the returned values, so 0 means nothing was returned at all; a returned
    // nil would count as 1.
    EXPECT_EQ(eval("select('#', m:GetInt32('nope'))"), "0");
    EXPECT_EQ(eval("select('#', m:GetMessage('nope'))"), "0");
    EXPECT_EQ(eval("select('#', m:HasField('nope'))"), "0");
    EXPECT_EQ(eval("select('#', m:FieldSize('nope'))"), "0");
    EXPECT_EQ(eval("rpc:NewMessage('sample.Sample') ~= nil"), "true");
}

// Misuse that protobuf would abort on is a script error instead.
TEST_F(MessageApiTest, WrongUseIsAScriptError) {
    struct Case {
        const char* code;
        const char* error;
    };
    // An index must be below the current size: after one AddInt32, index 1 is already out of
    // range, and setting index 3 of an empty field does not make it grow. Singular and repeated
    // fields each refuse the calls meant for the other kind, and a plain table in place of the
    // message is refused as a bad argument.
    const Case cases[] = {
        {"m:GetInt32('ri32', 0)", "index"},        {"m:AddInt32('ri32', 1) m:GetInt32('ri32', 1)", "index"},
        {"m:GetInt32('ri32', -1)", "index"},       {"m:SetString('rs', 'x', 3)", "index"},
        {"m:GetMessage('rinner', 0)", "index"},    {"m:SwapElements('rs', 0, 1)", "index"},
        {"m:RemoveLast('rs')", "empty"},           {"m:GetString('i32')", "not string"},
        {"m:SetInt32('s', 1)", "not int32"},       {"m:AddInt32('i32', 1)", "not repeated"},
        {"m:HasField('ri32')", "is repeated"},     {"m:FieldSize('i32')", "not repeated"},
        {"m:AddMessage('inner')", "not repeated"}, {"m:GetMessage('i32')", "not message"},
        {"m:GetInt32()", "bad argument"},          {"getmetatable(m).GetInt32({}, 'i32')", "bad argument"},
    };
    for (const Case& c : cases) {
        run("m:Clear()");
        // The error text arrives as the value of eval, and a part of it is enough to match.
        EXPECT_THAT(eval("(function() " + std::string(c.code) + " end)()"), HasSubstr(c.error)) << c.code;
    }
}

TEST_F(MessageApiTest, EnumSetterOnAFieldWithoutEnumReportsTheFailedCheck) {
    // The setter raises no script error here: the old value 3 stays, and the failed check is
    // recorded in asserts.
    run("m:SetInt32('i32', 3) m:SetEnum('i32', 'RED')");
    EXPECT_EQ(eval("m:GetInt32('i32')"), "3");
    EXPECT_EQ(asserts.messages, std::vector<std::string>{"enum not found"});
}

TEST_F(MessageApiTest, NewRequestAndDeleteMessageRecycle) {
    EXPECT_EQ(eval("rpc:NewRequest('kProtoBuf.GameService.GameAction'):GetString('funcName')"), "");
    // The deleted message is handed out again for the next request of its type, so the old handle
    // "m" and "again" are the same object. It comes back cleared, hence "i32" is not present.
    run("m:SetInt32('i32', 5) rpc:DeleteMessage(m) again = rpc:NewMessage('sample.Sample')");
    EXPECT_EQ(eval("again == m"), "true");
    EXPECT_EQ(eval("again:HasField('i32')"), "false");
    // An unknown type name gives nil, not an error, and deleting nil is accepted too.
    EXPECT_EQ(eval("rpc:NewMessage('no.Such')"), "nil");
    run("rpc:DeleteMessage(nil)");
}

TEST(MessageHandleTest, MethodsFailBeforeSetID) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_ProtoRPC* rpc = new lua_ProtoRPC(L);
    registerProtoRPC(L);
    rpc->pushMeToLua(L);
    lua_setglobal(L, "rpc");
    ASSERT_EQ(luaL_dostring(L, ("rpc:SetProtoFileRootDir('" + std::string(VEK2_SOURCE_DIR) +
                                "/tests/online/proto') rpc:ImportProtoFile('sample.proto')")
                                   .c_str()),
              LUA_OK);
    // Creating the message and calling a method on it fails as long as SetID has not been called.
    EXPECT_NE(luaL_dostring(L, "local m = rpc:NewMessage('sample.Sample') return m:GetInt32('i32')"), LUA_OK);
    lua_settop(L, 0);
    // Passing nil is enough: the call itself makes the methods usable, not the value. The field
    // was never set, so it reads as 0.
    EXPECT_EQ(
        luaL_dostring(L, "rpc:SetID(nil) local m = rpc:NewMessage('sample.Sample') return m:GetInt32('i32')"),
        LUA_OK);
    EXPECT_EQ(lua_tointeger(L, -1), 0);
    // Released while the script state is still open, since the object was created with it.
    rpc->release();
    lua_close(L);
}
