// The armature node and the armature sprite: rates and times, particle
// bones, bone-name conventions, actions from movements, and a script that
// plays an armature whose frames match the golden pictures.
#include "UnitsArmatureFixture.h"

#include "ArmatureFixtures.h"
#include "ParticleFixture.h"

#include "engine/armature/ArmatureAnimation.h"
#include "engine/particles/ParticleSystem.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/battle/units/Lua_ArmSprite.h"
#include "src/battle/units/qelShaderFlashBlendCommon.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

using engine::Point;
using engine::Rect;

// Boxes 40x80 ("Collision", lower left at (-20, 0)) and 10x10 relative to
// the body; plug-in 2 on the body; two shoot points named for id 0 (the
// later wins); a particle bone on the body in mode "t".
const char* const kUnit = R"(
sprite body 20x40 #808080
armature unit 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone Collision_1_body body x=-5 y=-5 display=box:10x10
bone PlugIn_2_body body y=10
bone ShootPoint - x=30 y=50
bone ShootPoint_0 - x=31 y=51
bone ShootPoint_3 - x=5 y=5
bone Particle_spark_t_7_body body x=2 y=3
bone Particle_smoke_S_8 body
movement Stand frames=30
key body start=0 dur=30
movement Walk frames=11 loop=1
key body start=0 dur=5 y=0
key body start=5 dur=5 y=10
key body start=10 dur=1 y=0
)";

class ArmSpriteTest : public engine::test::UnitsArmatureTest {
protected:
    void SetUp() override {
        UnitsArmatureTest::SetUp();
        writeResource(kUnit, "unit");
        writeResource(engine::test::kSoldierDescription, "soldier");
        for (const char* name : {"spark", "smoke"})
            ASSERT_TRUE(engine::test::writeParticlePlist(
                dir() + "/map/" + name + ".plist", "maxParticles=10 life=1 startSize=4 texture=square:4"));
        CRVSpriteConfigManager::share()->load(R"({"g":{"hero":{"sCustomArm":"soldier"},"unit":{}}})", 0, 2);
    }
    // A sprite of configuration `name`, initialised from its resource.
    Lua_ArmSprite* make(const std::string& name) {
        auto* sprite = new Lua_ArmSprite();
        sprite->autorelease();
        sprite->init();
        sprite->initConfig(name);
        const std::string armature = Lua_ArmSprite::qelGetArmatureNameBySpriteName(name);
        sprite->init(armature, armature);
        return sprite;
    }
    static void run(engine::Armature* a, int frames) {
        for (int i = 0; i < frames; ++i)
            a->update(1 / 60.0f);
    }
};

TEST_F(ArmSpriteTest, RatesAndTimes) {
    Lua_ArmSprite* unit = make("unit");
    EXPECT_EQ(unit->getFrameRate(), 30);
    EXPECT_FLOAT_EQ(unit->getAnimationScale(), 0.5f);
    unit->setAnimationRate(2);
    // 30 frames at 30 per second and rate 2.
    EXPECT_FLOAT_EQ(unit->getAnimationTime("Stand"), 0.5f);
    EXPECT_FLOAT_EQ(unit->getAnimationScale(), 1.0f);
    EXPECT_FLOAT_EQ(unit->getFrameToTimeWithRate(15), 0.25f);
    EXPECT_FLOAT_EQ(unit->getAnimationTime("Missing"), 0);
    unit->setAnimationRate(-1);
    EXPECT_FLOAT_EQ(unit->getAnimationRate(), 0);
    ASSERT_TRUE(unit->playAnimation("Walk"));
    run(unit, 5);
    EXPECT_FLOAT_EQ(unit->getAnimation()->getCurrentFrame(), 0);
    unit->resetAnimationRate();
    run(unit, 4);
    EXPECT_FLOAT_EQ(unit->getAnimation()->getCurrentFrame(), 2);
    EXPECT_TRUE(unit->getAnimationLoop("Walk"));
    EXPECT_FLOAT_EQ(unit->getRealTimeScale(), 11 / 10.0f);
    EXPECT_EQ(unit->getAnimationNames(), (std::vector<std::string>{"Stand", "Walk"}));
}

TEST_F(ArmSpriteTest, ParticleBonesKeepRunningOnlyWhenMarked) {
    Lua_ArmSprite* unit = make("unit");
    const auto& bones = unit->getParticleBones();
    ASSERT_EQ(bones.size(), 2u);
    EXPECT_EQ(bones[0].id, 7);
    EXPECT_TRUE(bones[0].keepRunning);
    EXPECT_EQ(bones[0].parentBone, unit->getBone("body"));
    EXPECT_EQ(bones[0].bone->getTag(), Lua_Armature::kParticleBoneTag);
    ASSERT_NE(bones[0].particleSystem, nullptr);
    ASSERT_NE(bones[1].particleSystem, nullptr);
    EXPECT_TRUE(bones[0].particleSystem->isActive());
    EXPECT_FALSE(bones[1].particleSystem->isActive());
    EXPECT_EQ(unit->getBone("body")->getTag(), Lua_Armature::kBoneTag);
    EXPECT_EQ(unit->getBone("body")->getStringTag(), "body");

    unit->resetParticle();
    EXPECT_TRUE(bones[1].particleSystem->isActive());
    unit->stopParticleById(8);
    EXPECT_FALSE(bones[1].particleSystem->isActive());
    // The stop did not clear the mark: recovery restarts it.
    unit->recoverParticle();
    EXPECT_TRUE(bones[1].particleSystem->isActive());
    unit->stopParticle();
    EXPECT_FALSE(bones[0].particleSystem->isActive());

    // The particle follows its parent bone by the offset taken at init.
    unit->playAnimation("Walk");
    run(unit, 20);
    const engine::AffineTransform& body = unit->getBone("body")->getNodeToArmatureTransform();
    const engine::AffineTransform& spark = bones[0].bone->getNodeToArmatureTransform();
    EXPECT_NEAR(spark.tx - body.tx, 2, 1e-4);
    EXPECT_NEAR(spark.ty - body.ty, 3, 1e-4);
}

TEST_F(ArmSpriteTest, EachParticleBoneStepsOnceAnUpdate) {
    // Both particle bones hang from "body" in the bone tree; the first also
    // follows it by its name. A system of 10 particles living 1 s emits 10
    // a second: 0.25 s emit 2.
    Lua_ArmSprite* unit = make("unit");
    unit->resetParticle();
    unit->playAnimation("Walk");
    static_cast<engine::Armature*>(unit)->update(0.25f);
    for (const CRVParticleBoneInfo& p : unit->getParticleBones()) {
        EXPECT_FLOAT_EQ(p.particleSystem->getElapsed(), 0.25f) << p.bone->getName();
        EXPECT_EQ(p.particleSystem->getParticleCount(), 2) << p.bone->getName();
    }
}

TEST_F(ArmSpriteTest, BoneNamesDeclareBoxesPlugInsAndShootPoints) {
    Lua_ArmSprite* unit = make("unit");
    EXPECT_EQ(unit->getCollisionCount(), 2);
    EXPECT_EQ(unit->getCollisionRect(nullptr, 0), Rect(-20, 0, 40, 80));
    EXPECT_EQ(unit->getCollisionRect(nullptr, 1), Rect(-5, 15, 10, 10));
    EXPECT_EQ(unit->getCollisionRect(nullptr, 9), Rect());
    // The content size and anchor come from box 0: the anchor is the
    // armature's origin.
    EXPECT_EQ(unit->getContentSize(), engine::Size(40, 80));
    EXPECT_EQ(unit->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(unit->getOriAnchorPoint(), Point(0.5f, 0));
    unit->setPosition(100, 50);
    // The node's own space is armature space.
    EXPECT_EQ(unit->getCollisionRect(unit, 0), Rect(-20, 0, 40, 80));
    EXPECT_EQ(unit->getCollisionRect(unit->getParent(), 0), Rect(-20, 0, 40, 80));
    engine::Node* parent = engine::Node::create();
    parent->addChild(unit);
    EXPECT_EQ(unit->getCollisionRect(parent, 0), Rect(80, 50, 40, 80));

    ASSERT_NE(unit->getPlugIn(2), nullptr);
    EXPECT_EQ(unit->getPlugInPosition(2, 1), Point(0, 30));
    EXPECT_EQ(unit->getPlugInPosition(2, 2), Point(100, 80));
    EXPECT_EQ(unit->getPlugInPosition(2, 3), Point());
    // Plug-in 4 mirrors plug-in 2.
    ASSERT_NE(unit->getPlugIn(4), nullptr);
    EXPECT_EQ(unit->getPlugIn(4)->getName(), "PlugIn_4_body");
    EXPECT_FALSE(unit->addContrastPlugIn(4, 2, -1));
    EXPECT_FALSE(unit->addContrastPlugIn(5, 3, -1));

    EXPECT_EQ(unit->getShootPoint(0), unit->getBone("ShootPoint_0"));
    EXPECT_EQ(unit->getShootPoint(0)->getStringTag(), "ShootPoint");
    EXPECT_EQ(unit->getShootPointPosition(nullptr, 3), Point(5, 5));
    EXPECT_EQ(unit->getShootPointPosition(nullptr, 1), Point());

    // Plug-in bones follow their parent's position.
    auto* child = engine::Node::create();
    unit->addChildToPlugIn(2, child);
    unit->playAnimation("Walk");
    run(unit, 10);
    // Five frames at 30 per second: the body is 10 up.
    EXPECT_NEAR(unit->getPlugInPosition(2, 1).y, 40, 1e-4);
    EXPECT_EQ(child->getParent(), unit->getPlugIn(2));
    unit->clearPlugIn(2);
    EXPECT_EQ(unit->getPlugIn(2)->getChildrenCount(), 0u);
}

TEST_F(ArmSpriteTest, AMissingArmatureGetsTheDefaultBox) {
    auto* sprite = new Lua_ArmSprite();
    sprite->autorelease();
    EXPECT_FALSE(sprite->init("nobody", "nobody"));
    EXPECT_EQ(sprite->getCollisionRect(nullptr, 0).size, engine::Size(250, 250));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(250, 250));
    EXPECT_FALSE(sprite->playAnimation("Stand"));
}

TEST_F(ArmSpriteTest, ActionsFollowTheTableAndCompletedMovements) {
    ArmatureActionEvent table;
    table.names() = {"Walk", "Swing", "Stand", "Nothing"};
    table.index() = {{"Walk", 0}, {"Swing", 1}, {"Stand", 2}};
    Lua_ArmSprite* hero = make("hero");
    EXPECT_EQ(hero->getArmatureData()->name, "soldier");
    hero->setActionTable(&table);
    hero->changeAction(1);
    EXPECT_EQ(hero->getCurrentAction(), 1);
    EXPECT_EQ(hero->getPlayingAnimation(), "Swing");
    // The same action again does not restart the movement.
    run(hero, 4);
    hero->changeAction(1);
    EXPECT_GT(hero->getAnimation()->getCurrentFrame(), 1);
    // Completion reaches the sprite and clears the action.
    run(hero, 30);
    EXPECT_EQ(hero->getCurrentAction(), -1);
    // An action the table cannot play leaves the current one.
    hero->changeAction(0);
    hero->changeAction(3);
    EXPECT_EQ(hero->getCurrentAction(), 0);
    // A held action survives its completion until another starts.
    hero->changeAction(1);
    hero->continueCurrentAction();
    run(hero, 30);
    EXPECT_EQ(hero->getCurrentAction(), 1);
    hero->changeAction(2);
    EXPECT_EQ(hero->getHeldAction(), -1);
}

TEST_F(ArmSpriteTest, ResourcesAreCountedPerSpriteAndExtraArmature) {
    ArmatureResourceManager* resources = ArmatureResourceManager::share();
    {
        engine::ThreadAutoreleasePool pool;
        Lua_ArmSprite* a = make("hero");
        Lua_ArmSprite* b = make("hero");
        a->retain();
        EXPECT_EQ(resources->getArmResReferenceOutside("soldier"), 2);
        a->initAnimation("unit");
        a->initAnimation("unit");
        EXPECT_EQ(resources->getArmResReferenceOutside("unit"), 1);
        a->release();
        (void)b;
    }
    EXPECT_EQ(resources->getArmResReferenceOutside("soldier"), 0);
    EXPECT_EQ(resources->getArmResReferenceOutside("unit"), 0);
}

// A script makes the sprite, plays its movements and reads its state; the
// frames match the engine's golden pictures (no colour keys: the
// flash-blend program passes colours through) and a key-coloured one.
class ArmSpriteScriptTest : public ArmSpriteTest {
protected:
    void SetUp() override {
        ArmSpriteTest::SetUp();
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<Lua_ArmSprite>::Register_noGc(L);
    }
    void TearDown() override {
        lua_close(L);
        ArmSpriteTest::TearDown();
    }
    void script(const char* text) { ASSERT_EQ(luaL_dostring(L, text), 0) << lua_tostring(L, -1); }
    Lua_ArmSprite* global(const char* name) {
        lua_getglobal(L, name);
        auto* sprite = dynamic_cast<Lua_ArmSprite*>(getLunarEngineObject(L, -1));
        lua_pop(L, 1);
        return sprite;
    }
    engine::FramePixels render(engine::Node* node) {
        beginFrame();
        node->visit();
        m_context->present();
        return m_context->readPixels();
    }
    lua_State* L = nullptr;
};

TEST_F(ArmSpriteScriptTest, AScriptPlaysMovementsThatMatchTheGoldenPictures) {
    script(R"(
        hero = ArmSprite("hero")
        hero:setPosition(64, 20)
        hero:setScaleX(1.5)
        hero:setScaleY(1.5)
        hero:_Lua_playAnimation("Stand")
        standTime = hero:_lua_getAnimationTime("Stand")
        swingTime = hero:_lua_getAnimationTime("Swing")
        w, h = hero:_lua_CollisionSize()
    )");
    Lua_ArmSprite* hero = global("hero");
    ASSERT_NE(hero, nullptr);
    lua_getglobal(L, "swingTime");
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -1)), 10 / 30.0f);
    lua_pop(L, 1);
    EXPECT_TRUE(engine::test::matchesGolden(render(hero), "tests/engine/render/golden/armature_stand.png"));

    ArmatureActionEvent table;
    table.names() = {"Walk", "Swing"};
    table.index() = {{"Walk", 0}, {"Swing", 1}};
    hero->setActionTable(&table);
    script(R"(hero:_Lua_playAnimation("Walk"))");
    // 30 frames per second: 10 updates at 60 make 5 frames.
    run(hero, 10);
    EXPECT_TRUE(engine::test::matchesGolden(render(hero), "tests/engine/render/golden/armature_walk.png"));

    hero->changeAction(1);
    run(hero, 14);
    EXPECT_TRUE(
        engine::test::matchesGolden(render(hero), "tests/battle/units/golden/armature_swing_flash.png"));
    // The movement's completion came back to the sprite as the action's end.
    run(hero, 10);
    EXPECT_EQ(hero->getCurrentAction(), -1);

    script(R"(
        hero:_Lua_setGray(true)
        gray = hero:isGray()
        hero:_lua_stop()
    )");
    lua_getglobal(L, "gray");
    EXPECT_TRUE(lua_toboolean(L, -1));
    EXPECT_TRUE(hero->getAnimation()->isComplete());
}

TEST_F(ArmSpriteScriptTest, TheColourOverlayBlendsTowardsTheArmatureColour) {
    Lua_ArmSprite* hero = make("hero");
    hero->setPosition(64, 20);
    hero->setScale(1.5f);
    hero->playAnimation("Stand");
    hero->openColorOverlay();
    hero->setOpacity(255);
    // At full opacity the overlay is the pass-through pair.
    EXPECT_TRUE(engine::test::matchesGolden(render(hero), "tests/engine/render/golden/armature_stand.png"));
    hero->setColor(engine::Color3B{255, 255, 255});
    hero->setOpacity(50);
    const unsigned body = engine::test::pixelAt(render(hero), 60, 128 - 40);
    const float k = 50 / 255.0f;
    EXPECT_NEAR(static_cast<int>(body >> 24), static_cast<int>(0xc0 * k + 255 * (1 - k) + 0.5f), 2);
    // Without the overlay, the armature's colour changes nothing.
    hero->closeColorOverlay();
    hero->setColor(engine::Color3B{0, 0, 255});
    EXPECT_TRUE(engine::test::matchesGolden(render(hero), "tests/engine/render/golden/armature_stand.png"));
}

} // namespace

namespace {

TEST_F(ArmSpriteScriptTest, SketchDrawsAWhiteSilhouetteWithTheTexturesAlpha) {
    Lua_ArmSprite* hero = make("hero");
    hero->setPosition(64, 20);
    hero->setScale(1.5f);
    hero->playAnimation("Swing");
    run(hero, 14);
    hero->setSketch(true);
    const engine::FramePixels frame = render(hero);
    // The body and the key-coloured arm alike: white where drawn, black
    // around.
    EXPECT_EQ(engine::test::pixelAt(frame, 64, 128 - 40) >> 8, 0xFFFFFFu);
    EXPECT_EQ(engine::test::pixelAt(frame, 5, 5) >> 8, 0u);
    hero->setSketch(false);
    EXPECT_FALSE(qelShaderFlashBlendCommon::sharedShaderFlashBlendCommon()->getSketch());
    EXPECT_TRUE(
        engine::test::matchesGolden(render(hero), "tests/battle/units/golden/armature_swing_flash.png"));
}

TEST_F(ArmSpriteTest, ACopyKeepsTheNodeAndSketchButIsBuiltAfreshByInit) {
    Lua_ArmSprite* hero = make("hero");
    hero->setPosition(10, 20);
    hero->setSketch(true);
    auto* copy = static_cast<Lua_ArmSprite*>(hero->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPosition(), Point(10, 20));
    EXPECT_TRUE(copy->getSketch());
    EXPECT_TRUE(copy->getBoneDic().empty());
    EXPECT_EQ(copy->getArmatureData(), nullptr);
    EXPECT_TRUE(copy->init("soldier", "soldier"));
    EXPECT_EQ(copy->getBoneDic().size(), hero->getBoneDic().size());
    copy->release();
}

TEST_F(ArmSpriteTest, BoneGeometryHelpers) {
    Lua_ArmSprite* hero = make("hero");
    hero->playAnimation("Stand");
    run(hero, 1);
    // The blade's bone inside the weapon bone's nested armature sits at the
    // blade armature's origin.
    EXPECT_EQ(hero->getDisplayBonePosition("weapon", "blade"), Point(0, 0));
    EXPECT_NE(hero->getDisplayBone("weapon", "blade"), nullptr);
    EXPECT_EQ(hero->getDisplayBone("body", "blade"), nullptr);
    EXPECT_TRUE(hero->playChildArmatureAnimation("weapon", "Spin"));
    EXPECT_FALSE(hero->playChildArmatureAnimation("body", "Spin"));
    EXPECT_FALSE(hero->playChildArmatureAnimation("weapon", "Missing"));
    // The body's 16x32 sprite, centred on (0, 16).
    EXPECT_EQ(hero->getBoneRectInNode("body", nullptr), Rect(-8, 0, 16, 32));
    EXPECT_EQ(hero->getBoneRectInNode("nobody", nullptr), Rect());
    auto* badge = engine::Node::create();
    EXPECT_FLOAT_EQ(hero->addChildToBoneInScale(badge, "body", 3), 1.0f);
    EXPECT_EQ(badge->getParent(), hero->getBone("body"));
    EXPECT_FLOAT_EQ(hero->addChildToBoneInScale(badge, "nobody", 3), 0.0f);
    auto* mirrored = engine::Node::create();
    Lua_Armature::correctChildDirection(mirrored);
    EXPECT_FLOAT_EQ(mirrored->getScaleX(), -1);
    Lua_Armature::correctChildDirection(hero);
    EXPECT_FLOAT_EQ(hero->getScaleX(), 1);
    EXPECT_FALSE(hero->changeTextureDisplay("nobody", "head", 0));
    EXPECT_TRUE(hero->changeTextureDisplay("body", "head", 1));
    EXPECT_EQ(hero->getBone("body")->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(hero->getBone("body")->getDisplayManager()->getContentSize(), engine::Size(12, 12));
}

} // namespace
