// Script particle systems loaded from files (with the copy that loads the
// same file) and the script parallax node's touch registration and adding.
#include "ParticleFixture.h"
#include "UiFixture.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/director/TouchHandler.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/TextureCache.h"
#include "src/binding/LunarUserdata.h"
#include "src/ui/lua_ParallaxNode.h"
#include "src/ui/lua_ParticleFireBall.h"
#include "src/ui/lua_ParticleSystemQuad.h"
#include "tests/engine/render/GoldenImage.h"
#include "tests/engine/sprite/SheetFixture.h"

#include <string>

namespace {

// The fixture gives each test a fresh Lua state with the quad binding registered and a particle
// file on disk. Scripts go in through run(), and system() fetches the native object behind a
// script global so that the test can check it directly.
class ParticleScriptTest : public engine::test::GLContextTest {
protected:
    void SetUp() override {
        engine::test::GLContextTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<lua_ParticleSystemQuad>::Register_noGc(L);
        const std::string dir = engine::test::makeTempDir("ui-particles");
        plist = dir + "/spark.plist";
        ASSERT_TRUE(
            engine::test::writeParticlePlist(plist, "maxParticles=5 life=1 texture=square:2:ff0000ff"));
    }
    // The users of the engine go before its resources: the Lua state closes first, then the pool
    // lets go of the autoreleased systems, then the texture and shader caches are purged. The base
    // fixture comes last because it set up the GL context first.
    void TearDown() override {
        lua_close(L);
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::TextureCache::purgeSharedTextureCache();
        engine::ShaderCache::purgeSharedShaderCache();
        engine::test::GLContextTest::TearDown();
    }
    // ASSERT_EQ returns from run() alone, so a test body goes on after a failed script. The
    // message printed is the Lua error on top of the stack.
    void run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    // The userdata pointer is read as engine::Object before the dynamic_cast, so a global holding
    // another engine class gives null. The pointer is borrowed: popping the value leaves the
    // object with its global.
    lua_ParticleSystemQuad* system(const char* name) {
        lua_getglobal(L, name);
        auto* object = static_cast<engine::Object*>(lua_getLunarObject(L, -1));
        lua_pop(L, 1);
        return dynamic_cast<lua_ParticleSystemQuad*>(object);
    }
    lua_State* L = nullptr;
    std::string plist;
};

TEST_F(ParticleScriptTest, LoadsItsFileAndACopyLoadsTheSameAndStaysStoppedLikeItsSource) {
    // The source is stopped before it is copied, so an inactive copy below can only have got that
    // state from its source.
    run("p = ParticleSystemQuad('" + plist +
        "') p:setPosition(30, 40) p:stopSystem() c = p:copy() "
        "empty = ParticleSystemQuad()");
    lua_ParticleSystemQuad* source = system("p");
    lua_ParticleSystemQuad* copy = system("c");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getFile(), plist);
    EXPECT_EQ(copy->getTotalParticles(), 5);
    EXPECT_EQ(copy->getPosition(), engine::Point(30, 40));
    EXPECT_FALSE(copy->isActive());
    EXPECT_EQ(copy->getClassType(), 2);
    EXPECT_EQ(system("empty")->getFile(), "");
    // Every host-operation bit but bit 1 at construction.
    EXPECT_TRUE(source->ResponseHostOperation(1 | 4));
    // Bits count from zero: 1 | 4 asks for bits 0 and 2, which are on, while 2 is bit 1.
    EXPECT_FALSE(source->ResponseHostOperation(2));
    // The copy carries a reference the test has to give back, and the pointer is not used after
    // this.
    copy->release();

    run("p:resetSystem() p:setPositionType(2)");
    EXPECT_TRUE(source->isActive());
    EXPECT_EQ(source->getPositionType(), engine::ParticlePositionType::Grouped);
    // A file that cannot be loaded gives null here, whereas the script constructor without an
    // argument still gives a system, with an empty file name.
    EXPECT_EQ(lua_ParticleSystemQuad::particleWithFile("missing.plist"), nullptr);
    lua_ParticleSystemQuad* loaded = lua_ParticleSystemQuad::particleWithFile(plist);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getFile(), plist);
}

TEST_F(ParticleScriptTest, FireBallPresetIsAdditiveAndRenewsItselfOnceALife) {
    auto* fire = new lua_ParticleFireBall();
    ASSERT_TRUE(fire->init());
    // The configuration is bound by reference, so the release stays behind the last check that
    // reads it.
    const engine::ParticleConfig& c = fire->getConfig();
    EXPECT_EQ(fire->getTotalParticles(), 350);
    // 350 particles over a life of 0.75 seconds is about 466.7 a second, so one life's emission
    // replaces the whole set.
    EXPECT_FLOAT_EQ(fire->getEmissionRate(), 350 / 0.75f);
    EXPECT_TRUE(c.hasBlendFunc);
    EXPECT_EQ(c.blendFunc.src, 0x0302u);
    EXPECT_EQ(c.blendFunc.dst, 1u);
    EXPECT_EQ(c.angle, 90);
    EXPECT_EQ(c.gravity, engine::Point(0, -1));
    EXPECT_EQ(c.sourcePositionVariance, engine::Point(15, 10));
    EXPECT_FLOAT_EQ(c.life, 0.75f);
    EXPECT_EQ(c.startSize, 60);
    EXPECT_EQ(c.endSize, 0);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.76f);
    EXPECT_EQ(c.duration, engine::kParticleDurationInfinity);
    fire->release();
}

class ParallaxScriptTest : public UiFixture {
protected:
    // UiFixture's constructor has already run here, so its Lua state must exist by then and not be
    // left to SetUp.
    ParallaxScriptTest() { Lunar<lua_ParallaxNode>::Register_noGc(L); }
};

TEST_F(ParallaxScriptTest, RegistersOnEnteringTheStageAndAddsByArgumentCount) {
    run("node = ParallaxNode() a = Layer() b = Layer() c = Layer() "
        "node:addChild(a, 1, 0.5, 0.5, 10, 20) node:addChild(b, 2) node:addChild(c, 3, 1)");
    lua_getglobal(L, "node");
    auto* node = dynamic_cast<lua_ParallaxNode*>(static_cast<engine::Object*>(lua_getLunarObject(L, -1)));
    lua_pop(L, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->isTouchEnabled());
    EXPECT_EQ(dispatcher()->findHandler(node), nullptr);
    // Three calls leave two children: one of the argument counts used above (six, two and three)
    // adds nothing.
    EXPECT_EQ(node->getChildrenCount(), 2u);

    auto* parent = engine::Node::create();
    parent->addChild(node);
    // The parent belongs to no running scene, so the test enters it by hand; entering passes on to
    // the node, which then enables touch and registers.
    parent->onEnter();
    EXPECT_TRUE(node->isTouchEnabled());
    ASSERT_NE(dispatcher()->findHandler(node), nullptr);
    // A move (entered only for a touch handed to it) pans by the difference.
    engine::Touch* touch = touchAt(100, 100);
    // Touch positions count y downwards on a screen 320 high, so 320 - 90 means y = 90 in world
    // points. From (100, 100) to (130, 90) the difference is (30, -10).
    touch->setTouchInfo(1, 130, 320 - 90);
    const engine::Point before = node->getPosition();
    node->ccTouchMoved(touch, nullptr);
    EXPECT_EQ(node->getPosition(), before + engine::Point(30, -10));
    EXPECT_FALSE(node->ccTouchBegan(touch, nullptr));
    // Leaving takes the registration back, so the dispatcher keeps no handler for a node that is
    // off the stage.
    parent->onExit();
    EXPECT_EQ(dispatcher()->findHandler(node), nullptr);
}

} // namespace
