#pragma once

#include "src/battle/units/CRVSpriteWeapon.h"

#include <string>

// A weapon that draws a motion trail behind itself: the trail item named by
// its "sTrail" says how; the trail lives beside the weapon in its parent
// from its birth and follows its plug-in point.
class CRVSpriteWeaponTrail : public CRVSpriteWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWeaponTrail)

    CRVSpriteWeaponTrail() = default;
    ~CRVSpriteWeaponTrail() override;

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void setPosition(const engine::Point& position) override;
    using CRVSpriteWeapon::setPosition;
    void onExit() override;
    void changeAction(int actionId) override;
    void onFinishInit() override;
    void onDeadFadeOutFinish() override;

    // Makes the trail once; nothing when "sTrail" names no item or the
    // trail cannot be made.
    void initTrail();
    // The trail leaves its parent (without clean-up) and goes.
    void removeTrail();
    engine::Node* getTrail() const { return m_pTrail; }
    const engine::Point& getTrailOffset() const { return m_trailOffset; }

private:
    CRVSpriteConfigItem* trailItem() const;
    void placeTrail();

    engine::Node* m_pTrail = nullptr; // retained
    std::string m_sTrailItem;
    engine::Point m_trailOffset;
};
