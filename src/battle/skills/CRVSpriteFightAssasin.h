#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

#include <cstdint>
#include <vector>

// The assassin keeps the enemies near it locked on itself: every frame the
// units within "fHatredDistance" tiles on either side (and five tiles up
// and down) that are alive get the assassin as a fixed target, and those
// that left the box are let go. The locked units are held by unit id, in
// the order of their ids.
class CRVSpriteFightAssasin : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightAssasin)

    // The most units locked at once.
    static constexpr size_t kHatredLimit = 64;

    ~CRVSpriteFightAssasin() override;

    void update(float dt) override;
    void onExit() override;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;

    void checkHatredAround();
    // Lets every locked unit go, unlocking those that are still the units
    // that were locked when unlock is true.
    void clearHatredTargets(bool unlock);
    // Locks (only a unit with HP) or unlocks the unit on the host; answers
    // whether it did.
    bool setTargetLockHost(lua_CRVSpriteAI* unit, bool lock);

    float getHatredDistance() const { return m_fHatredDistance; }
    size_t getHatredCount() const { return m_hatred.size(); }
    bool isLocked(const lua_CRVSpriteAI* unit) const;

private:
    struct Locked {
        engine::RefPtr<lua_CRVSpriteAI> unit;
        int64_t unitId = 0;
    };
    // The entry is still the unit that was locked.
    static bool isLive(const Locked& entry);

    float m_fHatredDistance = 0;
    std::vector<Locked> m_hatred; // ordered by unit id
};
