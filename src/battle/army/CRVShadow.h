#pragma once

#include "src/battle/units/CRVUnitShadow.h"

namespace engine {
class Sprite;
}

// The ground shadow of a battle unit: a shadow sprite under the unit that
// follows its x (the unit sets the y when it lands), shrinks as the unit
// rises, and may carry a decoration (a plugin armature from the unit pool,
// such as the spray of a unit in water).
class CRVShadow : public CRVUnitShadow {
public:
    ~CRVShadow() override;

    // A 100 x 100 node bound to the host, scaled to its width, with the
    // shadow sprite of the frame; active. Autoreleased, null on failure.
    static CRVShadow* createShadow(lua_CRVSpriteAI* host, const std::string& frameName);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void setPosition(const engine::Point& position) override;
    using CRVUnitShadow::setPosition;
    void setVisible(bool visible) override;

    void setHost(lua_CRVSpriteAI* host) override;
    lua_CRVSpriteAI* getHost() const override { return m_pHost; }
    void setActive(bool active) override;
    bool isActive() const override { return m_bActive; }
    void changeAction(int actionId) override;
    void showSunShadow(bool show) override;
    void setDoubleShadow(int type) override;
    void addDecorate(const std::string& name, int type, int zOffset) override;
    bool isDecorateToHostParent() const override;
    void updateZOrder() override;
    void setSizeType(int type) override { m_nSizeType = type; }
    int getSizeType() const override { return m_nSizeType; }
    float getShadowScale(lua_CRVSpriteAI* unit) const override;

    // The decoration made the shadow's (retained); a previous one is
    // trashed at once.
    void setDecorate(lua_CRVSpriteAI* decoration, int type, int zOffset);
    lua_CRVSpriteAI* getDecorate() const { return m_pDecorate; }
    void initShadow(const std::string& frameName);
    void fitScale();
    engine::Sprite* getShadowSprite() const { return m_pShadowSprite; }
    float getWidthScale() const { return m_fWidthScale; }
    float getBaseScale() const { return m_fBaseScale; }
    bool isFollowingHost() const { return m_bFollowHost; }

    // The sprite's scale for a rise above the shadow and a lift of plug-in
    // point 40 over the unit (map pixels) with tile height h: shrinks by
    // 12 % a tile, never below 0.2.
    static float riseFactor(float rise, float lift, float tileHeight);

private:
    CRVShadow() = default;
    void placeDecorationInHostParent();
    void placeDecorationInHostParentStep(float);
    void trashDecoration();

    lua_CRVSpriteAI* m_pHost = nullptr;        // retained
    lua_CRVSpriteAI* m_pDecorate = nullptr;    // retained
    engine::Sprite* m_pShadowSprite = nullptr; // child
    float m_fWidthScale = 1.0f;
    float m_fBaseScale = 1.0f;
    int m_nDecorateType = DecorateToHostParent;
    int m_nDecorateZ = 0;
    bool m_bFollowHost = false;
    int m_nSizeType = 0;
    bool m_bActive = false;
};
