#pragma once

#include "engine/base/Object.h"
#include "src/binding/Lunar.h"

#include <string>

class b2Joint;

// The script's handle of a joint of a physics world; the world releases it
// when the joint goes (destroyed, or with one of its bodies).
class lua_b2JointHandle : public engine::Object {
public:
    explicit lua_b2JointHandle(b2Joint* joint) : m_pJoint(joint) {}
    b2Joint* joint() const { return m_pJoint; }
    void forgetJoint() { m_pJoint = nullptr; }
    const std::string& getLuaName() const { return m_strLuaName; }
    void setLuaName(const std::string& name) { m_strLuaName = name; }

private:
    b2Joint* m_pJoint;
    std::string m_strLuaName;
};

// Script class "b2RevoluteJoint" (no script methods).
class lua_b2RevoluteJoint : public lua_b2JointHandle {
public:
    static const char className[];
    static Lunar<lua_b2RevoluteJoint>::RegType methods[];
    using lua_b2JointHandle::lua_b2JointHandle;
    // Scripts make no joints: only a world does. Autoreleased, no joint.
    explicit lua_b2RevoluteJoint(lua_State* L);
    int pushMeToLua(lua_State* L) override;
};

// Script class "b2DistanceJoint" (no script methods).
class lua_b2DistanceJoint : public lua_b2JointHandle {
public:
    static const char className[];
    static Lunar<lua_b2DistanceJoint>::RegType methods[];
    using lua_b2JointHandle::lua_b2JointHandle;
    explicit lua_b2DistanceJoint(lua_State* L);
    int pushMeToLua(lua_State* L) override;
};

// The joint kinds a world makes: revolute (1), prismatic (2), distance
// (3), pulley (4), mouse (5), gear (6), weld (8) and friction (9); the
// revolute and distance joints get script handles.
class lua_b2JointCreate {
public:
    static bool isSupported(int type);
    // The handle of a new joint of the type, or null for a kind without one.
    static lua_b2JointHandle* handleFor(b2Joint* joint);
};
