/*
 * Makes the script handles for physics joints and decides which joint kinds are accepted. A world
 * asks isSupported before it creates a joint and handleFor afterwards, then keeps the handle's
 * address with the joint. Both script classes have empty method tables, so a script can hold such
 * a handle and pass it on, but not call methods on it.
 */
#include "src/scene/lua_b2Joints.h"

#include <box2d/box2d.h>

const char lua_b2RevoluteJoint::className[] = "b2RevoluteJoint";
const char lua_b2DistanceJoint::className[] = "b2DistanceJoint";

Lunar<lua_b2RevoluteJoint>::RegType lua_b2RevoluteJoint::methods[] = {{nullptr, nullptr}};
Lunar<lua_b2DistanceJoint>::RegType lua_b2DistanceJoint::methods[] = {{nullptr, nullptr}};

lua_b2RevoluteJoint::lua_b2RevoluteJoint(lua_State*) : lua_b2JointHandle(nullptr) {
    autorelease();
}

lua_b2DistanceJoint::lua_b2DistanceJoint(lua_State*) : lua_b2JointHandle(nullptr) {
    autorelease();
}

int lua_b2RevoluteJoint::pushMeToLua(lua_State* L) {
    Lunar<lua_b2RevoluteJoint>::push(L, this, false);
    return 1;
}

int lua_b2DistanceJoint::pushMeToLua(lua_State* L) {
    Lunar<lua_b2DistanceJoint>::push(L, this, false);
    return 1;
}

bool lua_b2JointCreate::isSupported(int type) {
    switch (type) {
    case e_revoluteJoint:
    case e_prismaticJoint:
    case e_distanceJoint:
    case e_pulleyJoint:
    case e_mouseJoint:
    case e_gearJoint:
    case e_weldJoint:
    case e_frictionJoint:
        return true;
    // Other kinds, such as wheel and motor joints, are refused before Box2D is asked to create
    // them.
    default:
        return false;
    }
}

lua_b2JointHandle* lua_b2JointCreate::handleFor(b2Joint* joint) {
    if (!joint) return nullptr;
    if (joint->GetType() == e_revoluteJoint) return new lua_b2RevoluteJoint(joint);
    if (joint->GetType() == e_distanceJoint) return new lua_b2DistanceJoint(joint);
    // Null here means a joint without a script handle, not a failure.
    return nullptr;
}
