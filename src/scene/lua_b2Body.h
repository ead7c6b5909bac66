#pragma once

#include "engine/base/Object.h"
#include "src/binding/Lunar.h"

class b2Body;
struct b2Filter;

namespace engine {
class Node;
}

// Script class "b2Body": the script's handle of a body of a physics world.
// The world makes one per body and releases it when the body goes, so a
// script that kept the handle gets an error instead of a freed body.
class lua_b2Body : public engine::Object {
public:
    static const char className[];
    static Lunar<lua_b2Body>::RegType methods[];

    explicit lua_b2Body(b2Body* body) : m_pBody(body) {}
    // Scripts make no bodies: only a world does. Autoreleased, no body.
    explicit lua_b2Body(lua_State* L);

    b2Body* body() const { return m_pBody; }
    // The node that follows the body (weakly held), for the world's dump.
    engine::Node* getNode() const { return m_node.get(); }
    void setNode(engine::Node* node) { m_node.reset(node); }
    // The body is gone: the handle answers nothing more.
    void forgetBody() { m_pBody = nullptr; }
    // The collision filter bits of every fixture, the others kept.
    void setMaskBits(unsigned bits);
    void setCategoryBits(unsigned bits);

    int pushMeToLua(lua_State* L) override;

    int ApplyTorque(lua_State* L);
    int ApplyForce(lua_State* L);
    int ApplyLinearImpulse(lua_State* L);
    int SetMassData(lua_State* L);
    int SetLinearDamping(lua_State* L);
    int SetAngularDamping(lua_State* L);
    int SetMaskBit(lua_State* L);
    int SetCategoryBits(lua_State* L);

private:
    void setFilterBits(unsigned short b2Filter::*field, unsigned bits);

    b2Body* m_pBody;
    engine::WeakRef<engine::Node> m_node;
};
