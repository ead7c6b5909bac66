#pragma once

#include "src/battle/units/CRVSpriteMoveTroopRemote.h"

// The movement of monsters: a ranged troop that never confronts or falls
// back and does not turn to targets; it closes on what its eye sees (or on
// the flag bearer of the army invading it) and then pauses closing until
// its eye sees nothing or it marches again.
class CRVSpriteMoveEvil : public CRVSpriteMoveTroopRemote {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveEvil)

    void confront(int) override {}
    bool regress(int) override { return false; }
    void fitTargetDirection(lua_CRVSpriteAI*) override {}
    engine::Point getMoveSpeed() override { return m_velocity; }
    lua_CRVSpriteAI* getRealCloseTarget() override;
    float closeOrigin(const engine::Point& confrontDistance, float d) override;
    void close(int status) override;
    void closeEnd() override;
    void march() override;
    void moveBack() override;
    void reset() override;

    // The close pause is off, or the eye sees nothing (which ends it).
    bool isEnableClose();
    bool isClosePaused() const { return m_bClosePause; }

protected:
    bool m_bClosePause = false;
};
