/*
 * Drives the Lua bindings of the Box2D wrappers: tests make a world, fill it with bodies and
 * joints, hand some of them to Lua as globals, run short script chunks and then look at the Box2D
 * objects underneath. The Lua state and the run and global helpers come from the base fixture,
 * whose constructor has to finish before the world class can be added to L. The bodies and joints
 * go through CreateBody and CreateJoint, so that scripts work on the same wrappers as the C++
 * side.
 */
#include "SceneLoaderFixture.h"

#include "src/binding/LunarUserdata.h"
#include "src/scene/lua_ZRNSprite.h"
#include "src/scene/lua_b2Body.h"
#include "src/scene/lua_b2Joints.h"
#include "src/scene/lua_b2World.h"

#include <box2d/box2d.h>

namespace {

class PhysicsBindingsTest : public SceneLoaderFixture {
protected:
    PhysicsBindingsTest() { lua_b2World::initLua(L); }

    // SetAsBox takes half extents, so a box is 2 x 2 and bodies placed 3 or more apart do not
    // touch at the start. Box2D copies the shape, which lets several fixtures share one local.
    lua_b2Body* box(lua_b2World& world, float x, int fixtures = 1) {
        b2BodyDef definition;
        definition.type = b2_dynamicBody;
        definition.position.Set(x, 0);
        lua_b2Body* body = world.CreateBody(definition);
        b2PolygonShape shape;
        shape.SetAsBox(1, 1);
        for (int i = 0; i < fixtures; ++i)
            body->body()->CreateFixture(&shape, 1.0f);
        return body;
    }
    b2Joint* hinge(lua_b2World& world, lua_b2Body* a, lua_b2Body* b) {
        b2RevoluteJointDef definition;
        definition.Initialize(a->body(), b->body(), a->body()->GetPosition());
        return world.CreateJoint(definition);
    }
    static int bodyCount(lua_b2World& world) { return world.world().GetBodyCount(); }
};

TEST_F(PhysicsBindingsTest, ScriptDestructionWaitsForTheNextStepAndLeavesNoHandleBehind) {
    run("world = b2World()");
    lua_getglobal(L, "world");
    auto* world = dynamic_cast<lua_b2World*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(lua_b2World::shareWorld(), world);
    // This reference, given back at the end, keeps the C++ pointer valid whatever the scripts do
    // with the world.
    world->retain();
    lua_b2Body* first = box(*world, 0);
    lua_b2Body* second = box(*world, 5);
    b2Joint* joint = hinge(*world, first, second);
    lua_b2JointHandle* jointHandle = lua_b2World::handleOf(joint);
    ASSERT_NE(dynamic_cast<lua_b2RevoluteJoint*>(jointHandle), nullptr);
    engine::WeakRef<lua_b2JointHandle> jointRef(jointHandle);
    first->pushMeToLua(L);
    lua_setglobal(L, "first");
    second->pushMeToLua(L);
    lua_setglobal(L, "second");
    // The first body is named twice before the step. The repeated request must not destroy it
    // again: the count goes from 2 to 0 in the one Step.
    run("world:DestroyBody(first) world:DestroyBody(second) world:DestroyBody(first)");
    EXPECT_EQ(bodyCount(*world), 2); // not yet
    world->Step(1.0f / 60, 8, 3);
    EXPECT_EQ(bodyCount(*world), 0);
    EXPECT_EQ(jointRef.get(), nullptr); // went with its body
    // A script that kept the handle gets an error, not a freed body.
    EXPECT_NE(luaL_dostring(L, "first:ApplyTorque(1)"), 0);
    lua_pop(L, 1);
    world->release();
}

TEST_F(PhysicsBindingsTest, FilterBitsReachEveryFixture) {
    lua_b2World world(b2Vec2(0, -10), true);
    lua_b2Body* body = box(world, 0, 3);
    body->pushMeToLua(L);
    lua_setglobal(L, "body");
    // Both values differ from the Box2D defaults of 1 and 0xFFFF, so a fixture that was passed
    // over would show up in the loop.
    run("body:SetCategoryBits(4) body:SetMaskBit(9)");
    int fixtures = 0;
    for (b2Fixture* f = body->body()->GetFixtureList(); f; f = f->GetNext(), ++fixtures) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 4);
        EXPECT_EQ(f->GetFilterData().maskBits, 9);
    }
    EXPECT_EQ(fixtures, 3);
    run("body:SetMassData()");
    EXPECT_FALSE(body->body()->IsAwake());
}

TEST_F(PhysicsBindingsTest, GearJointNeedsAJointOnBothBodies) {
    lua_b2World world(b2Vec2(0, -10), true);
    lua_b2Body* a = box(world, 0);
    lua_b2Body* b = box(world, 3);
    lua_b2Body* c = box(world, 6);
    lua_b2Body* ground = box(world, 9);
    auto* left = new lua_ZRNSprite();
    left->autorelease();
    auto* right = new lua_ZRNSprite();
    right->autorelease();
    left->setBody(a);
    right->setBody(b);
    Lunar<lua_ZRNSprite>::Register_noGc(L);
    left->pushMeToLua(L);
    lua_setglobal(L, "left");
    right->pushMeToLua(L);
    lua_setglobal(L, "right");
    // Neither body has a joint yet, so the call makes nothing and raises no script error. After
    // the two hinges the same call adds the gear, which gives 2 + 1 = 3 joints.
    run("left:setGearJoint(right, 2)");
    EXPECT_EQ(world.world().GetJointCount(), 0);
    hinge(world, a, ground);
    hinge(world, b, c);
    run("left:setGearJoint(right, 2)");
    EXPECT_EQ(world.world().GetJointCount(), 3);
    run("got = left:getB2Body() ~= nil left:stripBody() stripped = left:getB2Body() == nil");
    // The helper returns a boolean as its type name, because lua_tostring gives null for it; the
    // value of the other flag is therefore read with lua_toboolean.
    EXPECT_EQ(global("got"), "boolean");
    lua_getglobal(L, "stripped");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

TEST_F(PhysicsBindingsTest, LevelTableNameComesFromTheLevelBase) {
    EXPECT_EQ(lua_ZRNSprite::levelTableName(L), "");
    run("S_levelBase = {scene = 2, level = 7}");
    EXPECT_EQ(lua_ZRNSprite::levelTableName(L), "g_level_2_7");
    run("S_levelBase = {scene = 2}");
    EXPECT_EQ(lua_ZRNSprite::levelTableName(L), "");
}

TEST_F(PhysicsBindingsTest, UnsupportedJointKindsAreNotMade) {
    lua_b2World world(b2Vec2(0, -10), true);
    lua_b2Body* a = box(world, 0);
    lua_b2Body* b = box(world, 3);
    // CreateJoint answers null for a wheel joint, while a distance joint comes back with a handle
    // of its own class.
    b2WheelJointDef wheel;
    wheel.Initialize(a->body(), b->body(), b2Vec2(0, 0), b2Vec2(1, 0));
    EXPECT_EQ(world.CreateJoint(wheel), nullptr);
    b2DistanceJointDef distance;
    distance.Initialize(a->body(), b->body(), b2Vec2(0, 0), b2Vec2(3, 0));
    EXPECT_NE(dynamic_cast<lua_b2DistanceJoint*>(lua_b2World::handleOf(world.CreateJoint(distance))),
              nullptr);
}

} // namespace
