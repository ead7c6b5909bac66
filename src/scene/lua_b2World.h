#pragma once

#include "engine/base/Object.h"
#include "src/binding/Lunar.h"

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

class lua_b2Body;
class lua_b2JointHandle;

// Script class "b2World": a physics world whose bodies, revolute and
// distance joints scripts hold through handles. Bodies that scripts ask to
// destroy wait for the start of the next step. The classes are registered
// only by initLua, which start-up does not call.
class lua_b2World : public engine::Object, public b2DestructionListener {
public:
    static const char className[];
    static Lunar<lua_b2World>::RegType methods[];

    lua_b2World(const b2Vec2& gravity, bool allowSleeping);
    // Gravity (0, -10), sleeping allowed; autoreleased.
    explicit lua_b2World(lua_State* L);
    ~lua_b2World() override;

    // Registers "b2Body", "b2World", "b2RevoluteJoint" and
    // "b2DistanceJoint" in the main state.
    static void initLua();
    static void initLua(lua_State* L);
    // The last world made, while it lives.
    static lua_b2World* shareWorld() { return s_pShared; }

    b2World& world() { return *m_pWorld; }
    // Null while the world is in a step, and for unsupported joint kinds.
    lua_b2Body* CreateBody(const b2BodyDef& definition);
    b2Joint* CreateJoint(const b2JointDef& definition);
    void DestroyBody(lua_b2Body* body);
    void DestroyJoint(b2Joint* joint);
    // The queued bodies go first, last queued first.
    void Step(float dt, int velocityIterations, int positionIterations);
    void queueBodyDestruction(lua_b2Body* body);
    std::size_t queuedBodyCount() const { return m_pendingBodies.size(); }
    void Dump();
    void RebuildBroadPhaseTree();
    void setLuaGlobal(lua_State* L, const std::string& name);
    const std::string& getLuaName() const { return m_strLuaName; }
    // The handle of a body of this world, or null.
    static lua_b2Body* handleOf(b2Body* body);
    static lua_b2JointHandle* handleOf(b2Joint* joint);

    int pushMeToLua(lua_State* L) override;
    int DestroyJoint(lua_State* L);
    int DestroyBody(lua_State* L);

    // b2DestructionListener: joints and fixtures that go with a body.
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

private:
    void dropHandle(b2Joint* joint);

    std::unique_ptr<b2World> m_pWorld;
    std::string m_strLuaName;
    std::vector<engine::WeakRef<lua_b2Body>> m_pendingBodies;
    static lua_b2World* s_pShared;
};
