/*
 * Wraps a Box2D world and ties the life of script handles to that of its bodies and joints. The
 * address of a handle sits in the user data of its body or joint, where handleOf finds it, and the
 * world gives up its reference when that body or joint goes. Joints are destroyed at once, while
 * bodies named by scripts wait in m_pendingBodies until Step, since Box2D forbids removal while it
 * is stepping.
 */
#include "src/scene/lua_b2World.h"

#include "src/scene/lua_b2Body.h"
#include "src/scene/lua_b2Joints.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "src/binding/LunarUserdata.h"
#include "src/core/lua/LuaState.h"

lua_b2World* lua_b2World::s_pShared = nullptr;

const char lua_b2World::className[] = "b2World";

Lunar<lua_b2World>::RegType lua_b2World::methods[] = {
    {"DestroyJoint", &lua_b2World::DestroyJoint},
    {"DestroyBody", &lua_b2World::DestroyBody},
    {nullptr, nullptr},
};

lua_b2World::lua_b2World(const b2Vec2& gravity, bool allowSleeping)
    : m_pWorld(std::make_unique<b2World>(gravity)) {
    m_pWorld->SetAllowSleeping(allowSleeping);
    // Without the listener, joints that Box2D removes along with a body would leave their handles
    // pointing at freed memory.
    m_pWorld->SetDestructionListener(this);
    // A newer world replaces the shared one; when it dies the pointer becomes null and does not go
    // back to an older world.
    s_pShared = this;
}

lua_b2World::lua_b2World(lua_State*) : lua_b2World(b2Vec2(0, -10), true) {
    autorelease();
}

lua_b2World::~lua_b2World() {
    // Every handle goes with its body or joint.
    for (b2Joint* joint = m_pWorld->GetJointList(); joint; joint = joint->GetNext())
        dropHandle(joint);
    // This must come before the reset below: the walk reads the bodies, and the destructor of
    // b2World does not call the listener.
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
        if (lua_b2Body* handle = handleOf(body)) {
            handle->forgetBody();
            handle->release();
        }
    m_pWorld.reset();
    if (s_pShared == this) s_pShared = nullptr;
}

void lua_b2World::initLua() {
    if (g_pLuaState) initLua(g_pLuaState);
}

void lua_b2World::initLua(lua_State* L) {
    Lunar<lua_b2Body>::Register_noGc(L);
    Lunar<lua_b2World>::Register_noGc(L);
    Lunar<lua_b2RevoluteJoint>::Register_noGc(L);
    Lunar<lua_b2DistanceJoint>::Register_noGc(L);
}

lua_b2Body* lua_b2World::handleOf(b2Body* body) {
    // The user data is taken as a handle without a check, so nothing else may be stored there.
    return body ? reinterpret_cast<lua_b2Body*>(body->GetUserData().pointer) : nullptr;
}

lua_b2JointHandle* lua_b2World::handleOf(b2Joint* joint) {
    return joint ? reinterpret_cast<lua_b2JointHandle*>(joint->GetUserData().pointer) : nullptr;
}

lua_b2Body* lua_b2World::CreateBody(const b2BodyDef& definition) {
    if (m_pWorld->IsLocked()) return nullptr;
    b2Body* body = m_pWorld->CreateBody(&definition);
    if (!body) return nullptr;
    auto* handle = new lua_b2Body(body);
    // This replaces whatever user data the definition carried.
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(handle);
    return handle;
}

b2Joint* lua_b2World::CreateJoint(const b2JointDef& definition) {
    if (m_pWorld->IsLocked() || !lua_b2JointCreate::isSupported(definition.type)) return nullptr;
    b2Joint* joint = m_pWorld->CreateJoint(&definition);
    if (!joint) return nullptr;
    // A joint without a handle keeps the user data of its definition, which handleOf would read as
    // a handle, so it has to be 0.
    if (lua_b2JointHandle* handle = lua_b2JointCreate::handleFor(joint))
        joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(handle);
    return joint;
}

void lua_b2World::dropHandle(b2Joint* joint) {
    if (lua_b2JointHandle* handle = handleOf(joint)) {
        // Cleared first, so that a second call for the same joint finds no handle and releases
        // nothing twice.
        joint->GetUserData().pointer = 0;
        handle->forgetJoint();
        handle->release();
    }
}

void lua_b2World::SayGoodbye(b2Joint* joint) {
    dropHandle(joint);
}

void lua_b2World::DestroyJoint(b2Joint* joint) {
    if (!joint || m_pWorld->IsLocked()) return;
    // Box2D does not call SayGoodbye for a joint destroyed directly, so the handle is dropped
    // here, while the joint can still be read.
    dropHandle(joint);
    m_pWorld->DestroyJoint(joint);
}

void lua_b2World::DestroyBody(lua_b2Body* handle) {
    if (!handle || !handle->body() || m_pWorld->IsLocked()) return;
    b2Body* body = handle->body();
    // A body of another world is left alone, as Box2D may only destroy its own.
    if (body->GetWorld() != m_pWorld.get()) return;
    // During this call SayGoodbye drops the handles of the attached joints; the body's own handle
    // is still held and is released afterwards.
    m_pWorld->DestroyBody(body);
    handle->forgetBody();
    handle->release();
}

void lua_b2World::queueBodyDestruction(lua_b2Body* body) {
    if (body && body->body()) m_pendingBodies.emplace_back(body);
}

void lua_b2World::Step(float dt, int velocityIterations, int positionIterations) {
    std::vector<engine::WeakRef<lua_b2Body>> pending;
    // The swap empties the queue first, so bodies queued during this step wait for the next one. A
    // body queued twice is destroyed once: the second entry finds no handle or a handle without a
    // body.
    pending.swap(m_pendingBodies);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        DestroyBody(it->get());
    m_pWorld->Step(dt, velocityIterations, positionIterations);
}

void lua_b2World::Dump() {
    m_pWorld->Dump();
    engine::log("contacts %d proxies %d height %d balance %d quality %g", m_pWorld->GetContactCount(),
                m_pWorld->GetProxyCount(), m_pWorld->GetTreeHeight(), m_pWorld->GetTreeBalance(),
                m_pWorld->GetTreeQuality());
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
        if (lua_b2Body* handle = handleOf(body); handle && handle->getNode())
            engine::log("Lua name %s", handle->getNode()->getLuaName().c_str());
}

// The library offers no rebuild of its broad-phase tree to its users; the
// tree keeps balancing itself as proxies move.
void lua_b2World::RebuildBroadPhaseTree() {
    engine::log("b2World: the broad-phase tree rebalances itself; no rebuild");
}

void lua_b2World::setLuaGlobal(lua_State* L, const std::string& name) {
    m_strLuaName = name;
    pushMeToLua(L);
    lua_setglobal(L, name.c_str());
}

int lua_b2World::pushMeToLua(lua_State* L) {
    Lunar<lua_b2World>::push(L, this, false);
    return 1;
}

int lua_b2World::DestroyJoint(lua_State* L) {
    if (auto* handle = dynamic_cast<lua_b2JointHandle*>(getLunarEngineObject(L, 1));
        handle && handle->joint())
        if (handle->joint()->GetBodyA()->GetWorld() == m_pWorld.get()) DestroyJoint(handle->joint());
    return 0;
}

int lua_b2World::DestroyBody(lua_State* L) {
    // An object of another class casts to null, which the queue ignores.
    queueBodyDestruction(dynamic_cast<lua_b2Body*>(getLunarEngineObject(L, 1)));
    return 0;
}
