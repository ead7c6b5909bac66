#pragma once

#include "src/battle/units/lua_CRVSpriteRole.h"

// A citadel on the battle field: instead of dying like a soldier it plays
// its collapse (Defeat), shakes the map and leaves its team when the
// collapse ends.
class CRVSpriteRoleCitadel : public lua_CRVSpriteRole {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRoleCitadel)

    CRVSpriteRoleCitadel() = default;
    ~CRVSpriteRoleCitadel() override = default;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onActionFinish(engine::Node* node, int actionId) override;
    void changeAction(int actionId) override;
    // No action changes once the collapse began.
    bool enableChangeAction(int actionId) const override;
    // A citadel taken again from the pool stands again.
    void recover() override;

    bool isCollapsing() const { return m_bActionsLocked; }

private:
    bool m_bActionsLocked = false;
};
