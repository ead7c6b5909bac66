#pragma once

#include "src/battle/units/lua_CRVSpriteAI.h"

// A prop: a unit in its own right that belongs to another unit, its host
// (the limbs a unit takes from the pool, a knight's mount). Queries find
// the host in its place; its animation runs at the armature's own rate.
class CRVProperty : public lua_CRVSpriteAI {
public:
    VEK2_DYNAMIC_CLASS(CRVProperty)

    CRVProperty() = default;
    ~CRVProperty() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    lua_CRVSpriteAI* getHost() const override { return m_pHost; }
    bool isProperty() const override { return true; }
    // The armature's current animation rate, whatever the action.
    float getActionRate(int actionId) override;
    // The unit's reset, then no host.
    void reset() override;
    // The host is let go only when the battle's camera node is off stage.
    void onExit() override;

    // Retains the new host and releases the old one.
    void setHost(lua_CRVSpriteAI* host) override;
    void releaseMembers();

private:
    lua_CRVSpriteAI* m_pHost = nullptr; // retained
};
