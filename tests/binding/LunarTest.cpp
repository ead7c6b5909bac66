/*
 * Drives the Lunar binding through a real Lua state and checks both sides: what scripts see and
 * how many C++ objects were destroyed. A typical test registers the probe classes, puts an
 * instance into a Lua global, evaluates a script expression and compares its text with the
 * expected one. Lifetime tests drop the script references, force a collection and then read the
 * static s_destroyed counters, so that order matters. Objects that collection leaves alone are
 * released by the script or by the test. Parameterized suites run one body over several script
 * snippets.
 */
#include "BindingFixture.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string addressText(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

// Wraps push in a C function so that lua_pcall can run it. push raises a Lua error when the class
// has no metatable, and outside a protected call that error would end in Lua's panic handler and
// abort the process.
int pushUnregisteredProbe(lua_State* L) {
    auto* probe = static_cast<lua_Probe*>(lua_touserdata(L, 1));
    Lunar<lua_Probe>::push(L, probe, false);
    return 1;
}

} // namespace

TEST_F(BindingTest, PushOfNullIsNilEvenBeforeRegistration) {
    EXPECT_EQ(Lunar<lua_Probe>::push(L, nullptr, false), 1);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));
}

TEST_F(BindingTest, PushBeforeRegistrationRaisesMissingMetatable) {
    lua_Probe probe;
    lua_pushcfunction(L, pushUnregisteredProbe);
    lua_pushlightuserdata(L, &probe);
    ASSERT_NE(lua_pcall(L, 1, 1, 0), LUA_OK);
    EXPECT_STREQ(lua_tostring(L, -1), "Probe missing metatable");
}

TEST_F(BindingTest, RegistrationMakesClassTableAndLeavesStack) {
    // A value beneath the registration shows an imbalance in both directions: a leftover would
    // raise the top above 1, and one pop too many would take the 7.
    lua_pushinteger(L, 7);
    registerAll();
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
    EXPECT_EQ(eval("type(Probe)"), "table");
    EXPECT_EQ(eval("type(Probe.new)"), "function");
    EXPECT_EQ(eval("getmetatable(Probe).__call == Probe.new"), "true");
    // "args" is listed twice; the class table has one field per name.
    EXPECT_EQ(eval("(function() local n = 0 for _ in pairs(Probe) do n = n + 1 end return n end)()"), "8");
    run("p = Probe(5, 6)");
    EXPECT_EQ(eval("select(2, p:args())"), "6");
    EXPECT_EQ(eval("getmetatable(p) == Probe"), "true");
    run("p:release()");
}

TEST_F(BindingTest, PushKeepsIdentityWhileReferencedAndRenewsAfterCollection) {
    registerAll();
    lua_Probe probe;
    Lunar<lua_Probe>::push(L, &probe, false);
    Lunar<lua_Probe>::push(L, &probe, false);
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    // Mark the userdata so that a fresh one can be told apart.
    lua_newtable(L);
    // Pops the table and ties it to the userdata at index 1. A newly made userdata has nil there,
    // which the check after the collection relies on.
    lua_setuservalue(L, 1);
    // Copied into a std::string because the Lua string may be freed once the stack is cleared and
    // a collection runs.
    const std::string before = luaL_tolstring(L, 1, nullptr);
    lua_settop(L, 0);
    collect();

    Lunar<lua_Probe>::push(L, &probe, false);
    lua_getuservalue(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    // The text is built from the object's address and not the userdata's, so it is unchanged
    // although the userdata is new.
    EXPECT_EQ(luaL_tolstring(L, 1, nullptr), before);
    lua_settop(L, 0);
    EXPECT_EQ(lua_Probe::s_destroyed, 0);
}

TEST_F(BindingTest, EachClassHasItsOwnUserdataAndPushMeToLuaUsesTheMostDerived) {
    registerAll();
    lua_DerivedProbe probe;
    Lunar<lua_Probe>::push(L, &probe, false);
    Lunar<lua_DerivedProbe>::push(L, &probe, false);
    // The stack now holds the Probe userdata at 1, the DerivedProbe one at 2 and the virtual
    // call's result at 3. Index 3 equals index 2 because the override pushes under the derived
    // class and finds the cached userdata.
    EXPECT_EQ(probe.pushMeToLua(L), 1);
    EXPECT_FALSE(lua_rawequal(L, 1, 2));
    EXPECT_TRUE(lua_rawequal(L, 2, 3));
    lua_settop(L, 0);
}

TEST_F(BindingTest, RepushOfCachedObjectAllocatesNothing) {
    long allocations = 0;
    lua_close(L);
    L = lua_newstate(
        [](void* ud, void* ptr, size_t, size_t nsize) -> void* {
            if (nsize == 0) {
                std::free(ptr);
                return nullptr;
            }
            ++*static_cast<long*>(ud);
            return std::realloc(ptr, nsize);
        },
        &allocations);
    registerAll();
    lua_Probe probe;
    Lunar<lua_Probe>::push(L, &probe, false);
    // With the collector stopped, no collection step can add allocator calls of its own between
    // the two readings of the counter.
    lua_gc(L, LUA_GCSTOP, 0);
    const long before = allocations;
    for (int i = 0; i < 10; ++i) {
        Lunar<lua_Probe>::push(L, &probe, false);
        // Popping each result keeps the stack from growing, since a larger stack would itself need
        // an allocation.
        lua_pop(L, 1);
    }
    EXPECT_EQ(allocations, before);
    lua_settop(L, 0);
}

struct ConstructionCase {
    const char* name;
    const char* code;
};

class BindingConstructionTest : public BindingTest, public ::testing::WithParamInterface<ConstructionCase> {};

TEST_P(BindingConstructionTest, ConstructsWithTheArgumentsAfterTheClass) {
    registerAll();
    run(std::string("p = ") + GetParam().code);
    EXPECT_EQ(eval("table.concat({p:args()}, ',')"), "3,4");
    EXPECT_EQ(eval("tostring(p):sub(1, 6)"), "Probe ");
    // A class without gc keeps what its constructor made; scripts release it.
    run("p:release()");
    EXPECT_EQ(lua_Probe::s_destroyed, 1);
}

// The constructor function drops its first argument. Probe(3, 4) reaches it through __call as
// (Probe, 3, 4), and Probe:new(3, 4) arrives the same way. Probe.new('x', 3, 4) has no class in
// front, so 'x' is dropped in its place and again 3 and 4 remain.
INSTANTIATE_TEST_SUITE_P(Forms, BindingConstructionTest,
                         ::testing::Values(ConstructionCase{"CallClassTable", "Probe(3, 4)"},
                                           ConstructionCase{"NewMethodSyntax", "Probe:new(3, 4)"},
                                           ConstructionCase{"NewDotSyntaxLosesFirst",
                                                            "Probe.new('x', 3, 4)"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, TextFormIsClassNameAndAddress) {
    registerAll();
    lua_Probe probe;
    setGlobal("p", &probe);
    // The cast picks the address of the engine::Object part, which is the one the binding prints.
    // With another class layout it could differ from the address of the lua_Probe.
    EXPECT_EQ(eval("tostring(p)"), "Probe (" + addressText(static_cast<engine::Object*>(&probe)) + ")");
}

TEST_F(BindingTest, MemberSeesItsOwnArgumentsFromIndexOne) {
    registerAll();
    lua_Probe probe;
    setGlobal("p", &probe);
    // Lua passes p as a hidden first argument. The count of 0 shows that the binding takes the
    // instance off the stack before the member runs.
    EXPECT_EQ(eval("p:argCount()"), "0");
    EXPECT_EQ(eval("p:argCount(1, 'b', {})"), "3");
}

TEST_F(BindingTest, FunctionStoredInClassTableIsAMethodOfEveryInstance) {
    registerAll();
    lua_Probe first, second;
    setGlobal("a", &first);
    setGlobal("b", &second);
    // The function is added after both instances exist, so they look methods up in the class table
    // at call time. args gives 2 values, twice makes that 4, and the two instances add up to 8.
    run("function Probe.twice(self) return select('#', self:args()) * 2 end");
    EXPECT_EQ(eval("a:twice() + b:twice()"), "8");
}

struct WrongSelfCase {
    const char* name;
    const char* value;
    const char* got;
};

class BindingWrongSelfTest : public BindingTest, public ::testing::WithParamInterface<WrongSelfCase> {};

TEST_P(BindingWrongSelfTest, RaisesArgumentErrorWithoutCallingTheMember) {
    registerAll();
    lua_Probe probe;
    lua_DerivedProbe derived;
    setGlobal("probe", &probe);
    Lunar<lua_DerivedProbe>::push(L, &derived, false);
    lua_setglobal(L, "derived");
    // The pointer is that of a real probe, so only the kind of value, not the address, can give it
    // away.
    lua_pushlightuserdata(L, &probe);
    lua_setglobal(L, "light");
    run("facade = PlainFacade()");

    // The message begins with the name of the chunk, so only its end is compared. The 1 is the
    // line within the one-line script.
    EXPECT_THAT(
        error(std::string("Probe.args(") + GetParam().value + ")"),
        EndsWith(std::string(":1: bad argument #1 to 'args' (Probe expected, got ") + GetParam().got + ")"));
    EXPECT_EQ(probe.m_calls + derived.m_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Values, BindingWrongSelfTest,
                         ::testing::Values(WrongSelfCase{"OtherClass", "facade", "userdata"},
                                           WrongSelfCase{"DerivedClassInstance", "derived", "userdata"},
                                           WrongSelfCase{"LightUserdata", "light", "userdata"},
                                           WrongSelfCase{"FileHandle", "io.stdout", "userdata"},
                                           WrongSelfCase{"PlainTable", "{}", "table"},
                                           WrongSelfCase{"Nil", "nil", "nil"},
                                           WrongSelfCase{"Number", "1", "number"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, ReRegistrationKeepsInstancesAndCache) {
    registerAll();
    lua_Probe probe;
    setGlobal("p", &probe);
    run("old = Probe");
    // A second registration builds a new class table, hence old ~= Probe, but userdata made before
    // it must follow: their visible metatable is the new table.
    Lunar<lua_Probe>::Register_noGc(L);
    EXPECT_EQ(eval("old ~= Probe and getmetatable(p) == Probe"), "true");
    Lunar<lua_Probe>::push(L, &probe, false);
    lua_getglobal(L, "p");
    EXPECT_TRUE(lua_rawequal(L, 1, 2));
    lua_settop(L, 0);
    EXPECT_EQ(eval("select('#', p:args())"), "2");
}

// Whether collection deletes an object, by registration kind and origin.
struct CollectionCase {
    const char* name;
    bool registerWithGc;
    bool constructedByScript;
    const char* afterCreate;
    int deleted;
};

class BindingCollectionTest : public BindingTest, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(BindingCollectionTest, DeletesOnlyScriptMadeInstancesOfGcClasses) {
    const CollectionCase& c = GetParam();
    if (c.registerWithGc)
        Lunar<lua_Probe>::Register(L);
    else
        Lunar<lua_Probe>::Register_noGc(L);
    lua_pushcfunction(L, lua_setLuaDel);
    lua_setglobal(L, "setLuaDel");

    if (c.constructedByScript)
        run("p = Probe()");
    else
        setGlobal("p", new lua_Probe());
    // The C++ pointer is taken from the userdata so that both origins are handled alike. The stack
    // is cleared afterwards, because a userdata left there would still be referenced and could not
    // be collected.
    lua_getglobal(L, "p");
    auto* probe = static_cast<lua_Probe*>(getLunarEngineObject(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(probe, nullptr);

    run(c.afterCreate);
    run("p = nil");
    collect();
    EXPECT_EQ(lua_Probe::s_destroyed, c.deleted);
    // After a deletion the pointer is stale and must not be touched. Otherwise the creating
    // reference is still held and is dropped here.
    if (!c.deleted) probe->release();
}

// Deletion needs two things: a class registered with Register, and an instance whose delete flag
// is set, as construction by a script does. setLuaDel changes the flag and the last call wins, but
// for a class registered with Register_noGc setting it to true has no effect.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BindingCollectionTest,
    ::testing::Values(CollectionCase{"GcClassScriptMade", true, true, "", 1},
                      CollectionCase{"GcClassNativePush", true, false, "", 0},
                      CollectionCase{"GcClassDeleteFlagCleared", true, true, "setLuaDel(p, false)", 0},
                      CollectionCase{"GcClassDeleteFlagSetAgain", true, true,
                                     "setLuaDel(p, false) setLuaDel(p, true)", 1},
                      CollectionCase{"NoGcClassScriptMade", false, true, "", 0},
                      CollectionCase{"NoGcClassNativePush", false, false, "setLuaDel(p, true)", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, PlainFacadeIsDeletedAtCollectionAndWhenTheStateCloses) {
    registerAll();
    run("a = PlainFacade() b = PlainFacade()");
    EXPECT_EQ(eval("a:hello()"), "hello");
    run("a = nil");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 1);
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 2);
}

// The PlainFacade() instances here are temporaries that no variable refers to, and a member's
// stack starts with its own arguments, so the binding has to keep the instance alive during the
// call. Three expressions make three instances, hence 3 deletions at the end.
TEST_F(BindingTest, ScriptMadeInstanceKeptNowhereSurvivesACollectionInItsOwnCall) {
    registerAll();
    EXPECT_EQ(eval("PlainFacade():collectDuring()"), "true");
    EXPECT_EQ(eval("table.concat({PlainFacade():echo(1, 'b', 3)}, ',')"), "1,b,3");
    EXPECT_EQ(eval("select('#', PlainFacade():echo())"), "0");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 3);
}

// A method called back from inside its own member, on another instance
// kept nowhere, keeps both instances alive.
TEST_F(BindingTest, AMethodCalledBackFromItsOwnMemberKeepsBothInstances) {
    registerAll();
    // The outer callBack runs a function that starts callBack on a second temporary while the
    // first call is still in progress. Holding only one instance per method would let the inner
    // call displace the outer one.
    EXPECT_EQ(eval("PlainFacade():callBack(function() "
                   "assert(PlainFacade():callBack(function() end)) end)"),
              "true");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 2);
}

// The instance of a member that raised is let go: by its collection, or
// (when the collection cannot tell that the call is over) at the latest by
// a later call of a method from no deeper.
TEST_F(BindingTest, AnInstanceWhoseMemberRaisedGoesWithTheMethodsNextCall) {
    registerAll();
    EXPECT_EQ(eval("pcall(function() PlainFacade():callBack(function() error('inner') end) end)"), "false");
    collect();
    // Either outcome is allowed here: 0 while the instance is still held, 1 if the collection
    // already let it go.
    EXPECT_LE(lua_PlainFacade::s_destroyed, 1);
    // This call starts no deeper than the one that raised, so the old instance is let go. Together
    // with the instance of this call that makes 2.
    EXPECT_EQ(eval("PlainFacade():callBack(function() end)"), "true");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 2);
    // Two further instances, one for callBack and one for collectDuring inside it, bring the count
    // from 2 to 4.
    EXPECT_EQ(eval("PlainFacade():callBack(function() assert(PlainFacade():collectDuring()) end)"), "true");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 4);
}

// A script drops the last reference to an instance while one of its
// members runs. The object outlives the collections inside the call and is
// deleted once: after the call, or later with a userdata of it that the
// member handed out. "keeper" is a facade kept until the state closes.
struct DroppedDuringCallCase {
    const char* name;
    const char* script;
    const char* result;
    int deletedAfterALaterCall;
    int deletedOnceKeepIsDropped;
};

class DroppedDuringCallTest : public BindingTest,
                              public ::testing::WithParamInterface<DroppedDuringCallCase> {};

TEST_P(DroppedDuringCallTest, TheObjectOutlivesTheCallThenGoesOnce) {
    const DroppedDuringCallCase& c = GetParam();
    registerAll();
    run("keeper = PlainFacade()");
    EXPECT_EQ(eval(c.script), c.result);
    collect();
    // A method call on another instance gives the binding the occasion to let go of instances
    // whose calls ended in an error or a yield. The collection after it can then take them.
    EXPECT_EQ(eval("keeper:hello()"), "hello");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, c.deletedAfterALaterCall);
    run("keep = nil");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, c.deletedOnceKeepIsDropped);
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(lua_PlainFacade::s_destroyed, c.deletedOnceKeepIsDropped + 1);
}

// HandedOutAgainByItsMember expects 0 and then 1, since the global keep holds a second userdata of
// the object until the test clears it. In the other rows both numbers agree. deep(70) nests 70
// calls, each on a temporary of its own, and deep(0) ends the recursion without making one, hence
// 70 deletions.
INSTANTIATE_TEST_SUITE_P(
    Scripts, DroppedDuringCallTest,
    ::testing::Values(
        DroppedDuringCallCase{"DroppedByTheCallBack",
                              "(function() o = PlainFacade() "
                              "return o:callBack(function() o = nil end) end)()",
                              "true", 1, 1},
        DroppedDuringCallCase{"DroppedInsideANestedCallOnTheSameObject",
                              "(function() o = PlainFacade() return o:callBack(function() "
                              "assert(o:callBack(function() o = nil end)) end) end)()",
                              "true", 1, 1},
        DroppedDuringCallCase{"HandedOutAgainByItsMember",
                              "(function() o = PlainFacade() o:handsItselfOn(function() o = nil end, "
                              "function(again) keep = again end) return keep:hello() end)()",
                              "hello", 0, 1},
        DroppedDuringCallCase{"HandedOutAgainAndDroppedInsideTheCall",
                              "(function() o = PlainFacade() o:handsItselfOn(function() o = nil end, "
                              "function(again) again:callBack(function() end) end) return o end)()",
                              "nil", 1, 1},
        DroppedDuringCallCase{"MemberRaisedAfterTheCollection",
                              "pcall(PlainFacade.callBack, PlainFacade(), "
                              "function() collectgarbage() error('inner') end)",
                              "false", 1, 1},
        DroppedDuringCallCase{"MemberYielded",
                              "(function() o = PlainFacade() "
                              "local co = coroutine.wrap(function() o:yieldNow() end) "
                              "co() o = nil return 'yielded' end)()",
                              "yielded", 1, 1},
        // More calls in flight than the list holds.
        DroppedDuringCallCase{"DeeperThanTheCallsInFlight",
                              "(function() local function deep(n) if n == 0 then return true end "
                              "return PlainFacade():callBack(function() assert(deep(n - 1)) end) end "
                              "return deep(70) end)()",
                              "true", 70, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// A deletion that waits for a member that raised is done when the state
// closes.
TEST_F(BindingTest, AnObjectCollectedInAMemberThatRaisedGoesWhenTheStateCloses) {
    registerAll();
    // The instance is collected while callBack is running, and the member then raises. No later
    // method call follows, unlike in the suite above, so the deletion is still waiting after the
    // next collection and the count stays 0.
    EXPECT_EQ(
        eval("pcall(PlainFacade.callBack, PlainFacade(), function() collectgarbage() error('inner') end)"),
        "false");
    collect();
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 0);
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 1);
}

namespace {

// An engine class that collection may delete, with a member that hands its
// object to a function.
class lua_HandingProbe : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_HandingProbe>::RegType methods[];
    static inline int s_destroyed = 0;

    ~lua_HandingProbe() override { ++s_destroyed; }
    int pushMeToLua(lua_State* L) override {
        Lunar<lua_HandingProbe>::push(L, this, false);
        return 1;
    }
    int handsItselfOn(lua_State* L) { return handItselfOn(L, this); }
};
const char lua_HandingProbe::className[] = "HandingProbe";
Lunar<lua_HandingProbe>::RegType lua_HandingProbe::methods[] = {
    LUNAR_OBJECT_ENTRIES, {"handsItselfOn", &lua_HandingProbe::handsItselfOn}, {nullptr, nullptr}};

} // namespace

// An object collected during its member and then released through a
// userdata the member handed out is deleted once, by the release.
TEST_F(BindingTest, AnObjectReleasedAfterItsCollectionInsideItsMemberIsDeletedOnce) {
    lua_HandingProbe::s_destroyed = 0;
    Lunar<lua_HandingProbe>::Register(L);
    // The first function drops the only script reference to p, so its userdata can be collected
    // while the member is running. The second gets a new userdata of the same object and releases
    // the object through it.
    run("p = HandingProbe() p:handsItselfOn(function() p = nil end, function(again) again:release() end)");
    EXPECT_EQ(lua_HandingProbe::s_destroyed, 1);
    collect();
    lua_close(L);
    L = nullptr;
    EXPECT_EQ(lua_HandingProbe::s_destroyed, 1);
}

TEST_F(BindingTest, GetLunarObjectAnswersOnlyForBindingUserdata) {
    registerAll();
    lua_Probe probe;
    setGlobal("p", &probe);
    run("facade = PlainFacade()");
    struct Value {
        const char* code;
        bool bound;
    };
    const std::vector<Value> values = {
        {"42", false},        {"'text'", false}, {"{}", false}, {"nil", false},
        {"io.stdout", false}, {"print", false},  {"p", true},   {"facade", true},
    };
    for (const Value& v : values) {
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + v.code).c_str()), LUA_OK);
        EXPECT_EQ(lua_getLunarObject(L, -1) != nullptr, v.bound) << v.code;
        lua_settop(L, 0);
    }
    // A full userdata of the record's size, bare or with a foreign metatable.
    lua_newuserdata(L, sizeof(engine::ScriptRecord));
    EXPECT_EQ(lua_getLunarObject(L, -1), nullptr);
    lua_newtable(L);
    lua_setmetatable(L, -2);
    EXPECT_EQ(lua_getLunarObject(L, -1), nullptr);
    lua_pushlightuserdata(L, &probe);
    EXPECT_EQ(lua_getLunarObject(L, -1), nullptr);
    lua_settop(L, 0);

    lua_getglobal(L, "p");
    EXPECT_EQ(lua_getLunarObject(L, -1), static_cast<engine::Object*>(&probe));
    EXPECT_EQ(getLunarEngineObject(L, -1), &probe);
    lua_getglobal(L, "facade");
    // PlainFacade is bound without being an engine::Object. The general lookup finds it, while the
    // engine one answers null instead of a pointer of the wrong type.
    EXPECT_NE(lua_getLunarObject(L, -1), nullptr);
    EXPECT_EQ(getLunarEngineObject(L, -1), nullptr);
    lua_settop(L, 0);
}

// The collection hook sits in a metatable scripts reach through the debug
// library; called on anything but its own class's userdata it does nothing.
TEST_F(BindingTest, CollectionHookCalledOnAForeignValueDoesNothing) {
    Lunar<lua_Probe>::Register(L);
    Lunar<lua_DerivedProbe>::Register(L);
    Lunar<lua_PlainFacade>::Register(L);
    // debug.getmetatable reaches the metatable that holds __gc, whereas plain getmetatable shows
    // scripts the class table.
    run("p = Probe() d = DerivedProbe() f = PlainFacade() gcOfProbe = debug.getmetatable(p).__gc "
        "gcOfFacade = debug.getmetatable(f).__gc");
    for (const char* call : {"gcOfProbe(f)", "gcOfProbe(d)", "gcOfProbe(io.stdout)", "gcOfProbe({})",
                             "gcOfProbe()", "gcOfFacade(p)", "gcOfFacade(io.stdout)"})
        run(call);
    EXPECT_EQ(lua_Probe::s_destroyed, 0);
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 0);
    EXPECT_EQ(eval("f:hello() .. ' ' .. io.type(io.stdout)"), "hello file");
    // Its own class's userdata it lets go once, however often called.
    run("gcOfProbe(p) gcOfProbe(p)");
    EXPECT_EQ(lua_Probe::s_destroyed, 1);
    run("p = nil d = nil f = nil");
    collect();
    // p was already deleted by the direct hook call, and its collection adds nothing. The second
    // count comes from d, whose destruction also runs the destructor of its base lua_Probe.
    EXPECT_EQ(lua_Probe::s_destroyed, 2);
    EXPECT_EQ(lua_PlainFacade::s_destroyed, 1);
}

TEST_F(BindingTest, SetLuaDelIgnoresOtherValuesAndAnswersNothing) {
    registerAll();
    lua_pushcfunction(L, lua_setLuaDel);
    lua_setglobal(L, "setLuaDel");
    run("p = Probe()");
    // select('#', ...) counts results, so 0 tells an empty answer apart from a nil, which would
    // count as 1.
    for (const char* call :
         {"setLuaDel(io.stdout, false)", "setLuaDel({}, true)", "setLuaDel()", "setLuaDel(p, true)"})
        EXPECT_EQ(eval(std::string("select('#', ") + call + ")"), "0") << call;
    // The standard library's file handle still works.
    EXPECT_EQ(eval("io.type(io.stdout)"), "file");
    run("p:release()");
}

namespace {

// A class with more methods than the binding gives thunks of their own:
// method N answers N and the number of its arguments.
class lua_WideProbe {
public:
    static constexpr int kMethods = 70;
    static const char className[];
    static Lunar<lua_WideProbe>::RegType methods[];

    template <int N> int answer(lua_State* L) {
        const int args = lua_gettop(L);
        lua_pushinteger(L, N);
        lua_pushinteger(L, args);
        return 2;
    }
};
const char lua_WideProbe::className[] = "WideProbe";

template <std::size_t... N>
std::array<Lunar<lua_WideProbe>::RegType, sizeof...(N) + 1> wideEntries(std::index_sequence<N...>) {
    // The entries take the pointers from c_str(), so the strings have to outlive this function;
    // static storage gives them that.
    static const std::array<std::string, sizeof...(N)> names = {("m" + std::to_string(N))...};
    return {{{names[N].c_str(), &lua_WideProbe::answer<static_cast<int>(N)>}..., {nullptr, nullptr}}};
}
const auto kWideEntries = wideEntries(std::make_index_sequence<lua_WideProbe::kMethods>());
// Zero-filled until the test copies the entries in, which must happen before registration reads
// the table. The extra element is the closing null pair.
Lunar<lua_WideProbe>::RegType lua_WideProbe::methods[lua_WideProbe::kMethods + 1];

} // namespace

TEST_F(BindingTest, EveryMethodOfAWideClassCallsItsOwnMemberOnItsOwnArguments) {
    std::copy(kWideEntries.begin(), kWideEntries.end(), lua_WideProbe::methods);
    Lunar<lua_WideProbe>::Register_noGc(L);
    lua_WideProbe probe;
    Lunar<lua_WideProbe>::push(L, &probe, false);
    lua_setglobal(L, "w");
    // Walks through methods 0 to 69. For n = 69 the call w:m69('a', 2) must give 69,2: its own
    // number, then the two arguments counted without the instance.
    for (int n = 0; n < lua_WideProbe::kMethods; ++n) {
        const std::string call = "w:m" + std::to_string(n) + "('a', 2)";
        EXPECT_EQ(eval("table.concat({" + call + "}, ',')"), std::to_string(n) + ",2") << call;
    }
    EXPECT_NE(eval("w.m3(1)").find("WideProbe expected"), std::string::npos);
}
