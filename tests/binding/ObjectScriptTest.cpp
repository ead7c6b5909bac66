/*
 * Tests the methods that bound engine objects share in scripts, namely retain, release,
 * autorelease and copy, and what a script's userdata does once its object is gone. Reference
 * counts and the size of the current autorelease pool are read on the C++ side after the script
 * calls. Destroying an object clears the userdata that refer to it, so later calls raise an error
 * instead of reaching freed memory. Closing the state first detaches objects that live on. Tests
 * that look at the pool open a ThreadAutoreleasePool in their own scope.
 */
#include "BindingFixture.h"

#include "engine/base/AutoreleasePool.h"

#include <memory>
#include <new>

namespace {

// A bound class without a copy operation.
class lua_Uncopyable : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_Uncopyable>::RegType methods[];
    int pushMeToLua(lua_State* L) override {
        Lunar<lua_Uncopyable>::push(L, this, false);
        return 1;
    }
};
const char lua_Uncopyable::className[] = "Uncopyable";
Lunar<lua_Uncopyable>::RegType lua_Uncopyable::methods[] = {LUNAR_OBJECT_ENTRIES, {nullptr, nullptr}};

// A bound class whose copy is a plain engine object without script class.
class lua_CopiesPlain : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_CopiesPlain>::RegType methods[];
    // Does not own the copy; it lets the test look at an object that scripts get no userdata for.
    static inline engine::Object* s_lastCopy = nullptr;
    engine::Object* copyWithZone(engine::CopyZone*) override { return s_lastCopy = new engine::Object(); }
    int pushMeToLua(lua_State* L) override {
        Lunar<lua_CopiesPlain>::push(L, this, false);
        return 1;
    }
};
const char lua_CopiesPlain::className[] = "CopiesPlain";
Lunar<lua_CopiesPlain>::RegType lua_CopiesPlain::methods[] = {LUNAR_OBJECT_ENTRIES, {nullptr, nullptr}};

class ObjectScriptTest : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        registerAll();
        Lunar<lua_Uncopyable>::Register_noGc(L);
        Lunar<lua_CopiesPlain>::Register_noGc(L);
    }
    std::size_t poolSize() { return engine::PoolManager::sharedPoolManager()->getCurPool()->size(); }
};

} // namespace

TEST_F(ObjectScriptTest, DefaultPushMeToLuaPushesNilAndAnswersZero) {
    engine::Object plain;
    // The nil is on the stack although the answer is 0, so the returned number tells a caller that
    // no object was pushed.
    EXPECT_EQ(plain.pushMeToLua(L), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_TRUE(lua_isnil(L, 1));
}

TEST_F(ObjectScriptTest, ScriptRetainAndReleaseCountWithTheBaseAndAnswerNothing) {
    auto* probe = new lua_Probe();
    setGlobal("p", probe);
    EXPECT_EQ(eval("select('#', p:retain())"), "0");
    // The count goes from 1 to 2 with the script's retain and back to 1 with its release, so the
    // test still has to drop the creating reference at the end.
    EXPECT_EQ(probe->retainCount(), 2u);
    EXPECT_EQ(eval("select('#', p:release())"), "0");
    EXPECT_EQ(probe->retainCount(), 1u);
    // The class's own release override is for native callers only.
    EXPECT_EQ(probe->m_nativeReleases, 0);
    probe->release();
}

TEST_F(ObjectScriptTest, AutoreleaseAnswersTheSameUserdataAndHandsTheReferenceToThePool) {
    {
        // The inner scope ends the pool's life before the last check: leaving it drops the pool's
        // reference, which is the probe's only one.
        engine::ThreadAutoreleasePool pool;
        auto* probe = new lua_Probe();
        setGlobal("p", probe);
        const std::size_t before = poolSize();
        EXPECT_EQ(eval("rawequal(p:autorelease(), p)"), "true");
        EXPECT_EQ(poolSize(), before + 1);
        EXPECT_EQ(lua_Probe::s_destroyed, 0);
    }
    EXPECT_EQ(lua_Probe::s_destroyed, 1);
}

TEST_F(ObjectScriptTest, CopyAnswersAnAutoreleasedCopyOfTheSameClass) {
    engine::ThreadAutoreleasePool pool;
    auto* probe = new lua_Probe();
    probe->m_a = 7;
    setGlobal("p", probe);
    run("c = p:copy()");
    EXPECT_EQ(eval("rawequal(c, p)"), "false");
    EXPECT_EQ(eval("getmetatable(c) == Probe"), "true");
    EXPECT_EQ(eval("(c:args())"), "7");
    lua_getglobal(L, "c");
    engine::Object* duplicate = getLunarEngineObject(L, -1);
    lua_settop(L, 0);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_NE(duplicate, probe);
    // The one reference belongs to the pool, which holds just the copy. The original was not
    // autoreleased, so the test releases it itself.
    EXPECT_EQ(duplicate->retainCount(), 1u);
    EXPECT_EQ(poolSize(), 1u);
    probe->release();
}

TEST_F(ObjectScriptTest, CopyWithoutScriptClassOrCopyOperationAnswersNil) {
    engine::ThreadAutoreleasePool pool;
    lua_Uncopyable uncopyable;
    lua_CopiesPlain copiesPlain;
    Lunar<lua_Uncopyable>::push(L, &uncopyable, false);
    lua_setglobal(L, "u");
    Lunar<lua_CopiesPlain>::push(L, &copiesPlain, false);
    lua_setglobal(L, "c");
    // The count of 1 shows that nil is really returned, since a call without results would also
    // compare equal to nil.
    EXPECT_EQ(eval("select('#', u:copy()) == 1 and u:copy() == nil"), "true");
    EXPECT_EQ(poolSize(), 0u);
    EXPECT_EQ(eval("c:copy() == nil"), "true");
    // The copy exists and waits in the pool.
    EXPECT_EQ(poolSize(), 1u);
    EXPECT_EQ(lua_CopiesPlain::s_lastCopy->retainCount(), 1u);
}

// A script holding the userdata of an object that the engine destroyed.
struct ReleasedCase {
    const char* name;
    bool registerWithGc;
    bool scriptMade;
    bool scriptReleases;
};

class ReleasedObjectTest : public BindingTest, public ::testing::WithParamInterface<ReleasedCase> {};

TEST_P(ReleasedObjectTest, CallsRaiseAndCollectionLeavesTheObjectAlone) {
    const ReleasedCase& c = GetParam();
    if (c.registerWithGc)
        Lunar<lua_Probe>::Register(L);
    else
        Lunar<lua_Probe>::Register_noGc(L);

    if (c.scriptMade)
        run("p = Probe()");
    else
        setGlobal("p", new lua_Probe());
    lua_getglobal(L, "p");
    auto* probe = static_cast<lua_Probe*>(getLunarEngineObject(L, -1));
    lua_settop(L, 0);
    ASSERT_NE(probe, nullptr);

    if (c.scriptReleases)
        run("p:release()");
    else
        probe->release();
    EXPECT_EQ(lua_Probe::s_destroyed, 1);

    EXPECT_THAT(error("p:args()"), EndsWith(":1: Probe object was released"));
    EXPECT_THAT(error("p:retain()"), EndsWith(":1: Probe object was released"));
    EXPECT_EQ(eval("tostring(p):sub(1, 6)"), "Probe ");
    lua_getglobal(L, "p");
    EXPECT_EQ(lua_getLunarObject(L, -1), nullptr);
    lua_settop(L, 0);
    // For a script-made instance of a gc class, collection would normally delete the object at
    // this point. The count staying at 1 shows that the cleared userdata does not delete it a
    // second time.
    run("p = nil");
    collect();
    EXPECT_EQ(lua_Probe::s_destroyed, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReleasedObjectTest,
                         ::testing::Values(ReleasedCase{"NativePushNativeRelease", false, false, false},
                                           ReleasedCase{"NativePushScriptRelease", false, false, true},
                                           ReleasedCase{"GcClassScriptMadeNativeRelease", true, true, false},
                                           ReleasedCase{"GcClassScriptMadeScriptRelease", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingTest, DestructionClearsTheUserdataOfEveryClass) {
    registerAll();
    auto* probe = new lua_DerivedProbe();
    Lunar<lua_Probe>::push(L, probe, false);
    lua_setglobal(L, "asBase");
    Lunar<lua_DerivedProbe>::push(L, probe, false);
    lua_setglobal(L, "asDerived");
    // One release destroys the object, and both userdata, one for each class it was pushed under,
    // must be cleared.
    probe->release();
    EXPECT_THAT(error("asBase:args()"), EndsWith(":1: Probe object was released"));
    EXPECT_THAT(error("asDerived:args()"), EndsWith(":1: DerivedProbe object was released"));
}

TEST_F(BindingTest, NewObjectAtAReleasedObjectsAddressGetsAFreshUserdata) {
    registerAll();
    // Placement new puts both probes at the very same address, which the heap would not guarantee.
    // A cache entry left over from the first would make a push of the second answer the old
    // userdata.
    alignas(lua_Probe) unsigned char storage[sizeof(lua_Probe)];
    auto* first = new (storage) lua_Probe();
    setGlobal("old", first);
    // The destructor is called directly because the storage did not come from the heap and must
    // not be deleted.
    first->~lua_Probe();

    auto* second = new (storage) lua_Probe();
    second->m_a = 9;
    setGlobal("new", second);
    EXPECT_EQ(eval("rawequal(old, new)"), "false");
    EXPECT_EQ(eval("(new:args())"), "9");
    EXPECT_THAT(error("old:args()"), EndsWith(":1: Probe object was released"));
    // The cache now answers the new userdata.
    Lunar<lua_Probe>::push(L, second, false);
    lua_getglobal(L, "new");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);
    second->~lua_Probe();
}

TEST_F(BindingTest, ObjectOutlivingTheStateIsUntouchedByIt) {
    registerAll();
    auto* probe = new lua_Probe();
    setGlobal("p", probe);
    run("q = p");
    lua_close(L);
    L = nullptr;
    // Closing the state must take its records off the object, as the later destruction would
    // otherwise reach into a state that no longer exists.
    EXPECT_TRUE(probe->scriptRecords().empty());
    probe->release();
    EXPECT_EQ(lua_Probe::s_destroyed, 1);
}
