#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

// A shield of points rolled from the host's attack that absorbs the
// damage of the hits on the target; the shield ends when it breaks.
class CRVPluginHeavyShield : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyShield)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyShield>(zone);
    }
    void reset() override;
    void continues() override;
    void effectAtAttack(bool on) override;

    void onAbsorb(engine::Object* object);
    int getPoints() const { return m_nPoints; }
    void setPoints(int points) { m_nPoints = points; }

private:
    void fill();

    int m_nPoints = 0;
};
