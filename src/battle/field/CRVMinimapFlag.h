#pragma once

#include "engine/sprite/Sprite.h"

// The marker a battle unit shows on the scripts' minimap: placed across by
// the unit's map x over the level's end and up by its row; highlighted as
// the unit enters, faded as it dies. Longer levels get smaller flags.
class CRVMinimapFlag : public engine::Sprite {
public:
    enum enumMinimapFlag { kHeroIcon = 0, kMarker = 1, kLargeMarker = 2 };
    static constexpr int kShowActionTag = 3000;

    // Null (after a failed check "error type") for an unknown type.
    static CRVMinimapFlag* create(int type, float row);

    void init(int type, float row);
    using engine::Sprite::init;
    void onEnter() override;
    // Places the flag across its minimap by the unit's map point.
    void updatePosition(const engine::Point& mapPoint);
    // Tints to white (visible) or fades out in 0.1 s.
    void show(bool visible);

    enumMinimapFlag getType() const { return m_eType; }
    float getRow() const { return m_fRow; }
    float getBaseScale() const { return m_fBaseScale; }
    int getFlagZOrder() const { return m_nZOrder; }

private:
    enumMinimapFlag m_eType = kHeroIcon;
    float m_fRow = 0;
    float m_fBaseScale = 0;
    int m_nZOrder = 0;
};
