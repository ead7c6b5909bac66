/*
 * Gives scripts a guarded way to push a physics body and change its damping, mass and collision
 * filter. Script calls read their numbers from the Lua stack, starting at index 1, and act on the
 * body held in m_pBody. That pointer is null for a handle made by a script and after forgetBody,
 * so the methods that reach the body test it first and otherwise do nothing.
 */
#include "src/scene/lua_b2Body.h"

#include "engine/scene/Node.h"

#include <box2d/box2d.h>

const char lua_b2Body::className[] = "b2Body";

Lunar<lua_b2Body>::RegType lua_b2Body::methods[] = {
    {"ApplyTorque", &lua_b2Body::ApplyTorque},
    {"ApplyForce", &lua_b2Body::ApplyForce},
    {"ApplyLinearImpulse", &lua_b2Body::ApplyLinearImpulse},
    {"SetMassData", &lua_b2Body::SetMassData},
    {"SetLinearDamping", &lua_b2Body::SetLinearDamping},
    {"SetAngularDamping", &lua_b2Body::SetAngularDamping},
    {"SetMaskBit", &lua_b2Body::SetMaskBit},
    {"SetCategoryBits", &lua_b2Body::SetCategoryBits},
    {nullptr, nullptr},
};

namespace {

float arg(lua_State* L, int index) {
    // A value that is not a number, or is absent, reads as 0, so a short argument list gives zero
    // components.
    return static_cast<float>(lua_tonumber(L, index));
}

bool isDynamic(const b2Body* body) {
    return body && body->GetType() == b2_dynamicBody;
}

} // namespace

lua_b2Body::lua_b2Body(lua_State*) : m_pBody(nullptr) {
    autorelease();
}

int lua_b2Body::pushMeToLua(lua_State* L) {
    Lunar<lua_b2Body>::push(L, this, false);
    return 1;
}

void lua_b2Body::setMaskBits(unsigned bits) {
    setFilterBits(&b2Filter::maskBits, bits);
}

void lua_b2Body::setCategoryBits(unsigned bits) {
    setFilterBits(&b2Filter::categoryBits, bits);
}

void lua_b2Body::setFilterBits(uint16 b2Filter::*field, unsigned bits) {
    if (!m_pBody) return;
    for (b2Fixture* fixture = m_pBody->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        // The filter is copied, changed in one field and set again, because the fixture gives read
        // access only; SetFilterData also makes Box2D filter the existing contacts anew.
        b2Filter filter = fixture->GetFilterData();
        // Box2D keeps 16 bits, so higher ones are cut off: 0x10003 becomes 0x0003.
        filter.*field = static_cast<uint16>(bits);
        fixture->SetFilterData(filter);
    }
}

int lua_b2Body::ApplyTorque(lua_State* L) {
    if (isDynamic(m_pBody)) m_pBody->ApplyTorque(arg(L, 1), true);
    return 0;
}

int lua_b2Body::ApplyForce(lua_State* L) {
    // Arguments 1 and 2 are the force, 3 and 4 the world point where it acts; off the centre of
    // mass it also turns the body.
    if (isDynamic(m_pBody))
        m_pBody->ApplyForce(b2Vec2(arg(L, 1), arg(L, 2)), b2Vec2(arg(L, 3), arg(L, 4)), true);
    return 0;
}

int lua_b2Body::ApplyLinearImpulse(lua_State* L) {
    if (isDynamic(m_pBody))
        m_pBody->ApplyLinearImpulse(b2Vec2(arg(L, 1), arg(L, 2)), b2Vec2(arg(L, 3), arg(L, 4)), true);
    return 0;
}

// A mass of 100 about the same centre, then the mass of the fixtures; the
// body comes to rest asleep.
int lua_b2Body::SetMassData(lua_State*) {
    if (!m_pBody) return 0;
    b2MassData mass;
    m_pBody->GetMassData(&mass);
    // A body of mass 4 gives a ratio of 25, which scales the inertia in step with the mass; a
    // massless body keeps its inertia and avoids a division by zero.
    const float ratio = mass.mass > 0 ? 100.0f / mass.mass : 0.0f;
    mass.I = mass.mass > 0 ? mass.I * ratio : mass.I;
    mass.mass = 100.0f;
    m_pBody->SetMassData(&mass);
    m_pBody->ResetMassData();
    m_pBody->SetAwake(false);
    // Zero velocities do not wake a body, so it stays asleep.
    m_pBody->SetLinearVelocity(b2Vec2(0, 0));
    m_pBody->SetAngularVelocity(0);
    return 0;
}

int lua_b2Body::SetLinearDamping(lua_State* L) {
    if (m_pBody) m_pBody->SetLinearDamping(arg(L, 1));
    return 0;
}

int lua_b2Body::SetAngularDamping(lua_State* L) {
    if (m_pBody) m_pBody->SetAngularDamping(arg(L, 1));
    return 0;
}

int lua_b2Body::SetMaskBit(lua_State* L) {
    setMaskBits(static_cast<unsigned>(lua_tointeger(L, 1)));
    return 0;
}

int lua_b2Body::SetCategoryBits(lua_State* L) {
    setCategoryBits(static_cast<unsigned>(lua_tointeger(L, 1)));
    return 0;
}
