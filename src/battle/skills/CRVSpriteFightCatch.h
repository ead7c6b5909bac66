#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

namespace engine {
class FiniteTimeAction;
}

// The attack whose attacker lunges to its target while the attack plays:
// after a start frame the host moves, within its catch frames, to stand at
// its confront distance before the target's near edge (three tiles forward
// without a target). The base of the attacks that go on to launch their
// target and of heroes' ultimates.
class CRVSpriteFightCatch : public CRVSpriteFightHeavy {
public:
    static constexpr int kCatchTag = 1000004;

    void reset() override;
    void changeFightAction() override;

    // --- virtual, in slot order ---
    virtual engine::Point getCatchDestn(lua_CRVSpriteAI* target);
    // A delay, then the move to point, under the lunge's tag.
    virtual void catchAction(const engine::Point& point, float delay, float duration);

    void catching();

    bool isCatching() const { return m_bCatching; }
    const engine::Point& getCatchOrigin() const { return m_catchOrigin; }

protected:
    // The frames as seconds at the host armature's current rate.
    float frameTime(const char* key);
    // The lunge's move to point over duration (eased by derived attacks).
    virtual engine::FiniteTimeAction* catchMove(const engine::Point& point, float duration);

    engine::Point m_catchOrigin;
    bool m_bCatching = false;
};
