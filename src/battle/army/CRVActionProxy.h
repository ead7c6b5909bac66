#pragma once

#include "engine/scene/Node.h"

namespace engine {
class FiniteTimeAction;
class Sequence;
} // namespace engine
class Lua_ArmSprite;

// Runs a one-shot action on behalf of an armature (a boss's swallow wraps
// the swallowed unit in it): the armature moves into the proxy, the proxy
// runs the action and then removes itself.
class CRVActionProxy : public engine::Node {
public:
    static constexpr int kActionTag = 3000;

    ~CRVActionProxy() override;
    // Autoreleased; null for a null armature.
    static CRVActionProxy* create(Lua_ArmSprite* armature);
    // Runs (action, then remove the proxy) and answers that sequence.
    engine::Sequence* runActionOnce(engine::FiniteTimeAction* action);
    void setHost(Lua_ArmSprite* armature);
    Lua_ArmSprite* getHost() const { return m_pHost; }

private:
    CRVActionProxy() = default;
    Lua_ArmSprite* m_pHost = nullptr; // retained
};
