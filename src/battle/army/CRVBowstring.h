#pragma once

#include "src/battle/units/CRVUnitBowstring.h"

#include "engine/base/Geometry.h"

#include <string>

class CRVSpriteConfigItem;

// An archer's bowstring drawn between the two tips of the bow: at rest it
// runs straight through the bow's middle, pulled it bends to the holding
// hand, loosed it vibrates about the middle for a number of cycles and
// then rests again.
class CRVBowstring : public CRVUnitBowstring {
public:
    enum State { Unset = -1, Rest = 0, Pulled = 1, Loosed = 2 };
    static constexpr float kVibrationSpeed = 35.18584f; // 5.6 cycles a second
    static constexpr float kAmplitudeFactor = 0.04f;    // of the tile width

    ~CRVBowstring() override = default;
    // Autoreleased; its item is the configuration set 0 item of the name
    // (null when absent).
    static CRVBowstring* create(const std::string& name);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw() override;

    void setBones(engine::Bone* upperTip, engine::Bone* lowerTip, engine::Bone* hold) override;
    void setParentAndHost(Lua_ArmSprite* unit) override;
    void show(bool shown, float) override { m_bShown = shown; }
    void pull(float delay) override;
    void loose(int count, float delay) override;
    void normal() override { m_nState = Rest; }
    void setPause(bool pause) override;
    CRVSpriteConfigItem* getConfigItem() const override { return m_pItem; }

    void setColor(float r, float g, float b, float a);
    void pullDelay() { m_nState = Pulled; }
    bool isPulling() const { return m_nState == Pulled; }
    bool isLoosing() const { return m_nState == Loosed; }
    void reset();

    int getState() const { return m_nState; }
    bool isShown() const { return m_bShown; }
    bool isVibrating() const { return m_bVibrating; }
    bool isActive() const { return m_bActive; }
    float getPhase() const { return m_fPhase; }
    float getPullDelay() const { return m_fPullDelay; }
    float getLooseDelay() const { return m_fLooseDelay; }
    const engine::Point& getCuspPoint() const { return m_cusp; }
    // The bent point drawn (the cusp, swung while vibrating).
    engine::Point getDrawnCusp() const;
    // A bone's display position in this node's space; (0, 0) and a failed
    // check for a missing bone.
    engine::Point getBowPoint(engine::Bone* bone) const;
    engine::Point getMiddlePoint() const;

private:
    CRVBowstring() = default;
    void updateCusp(float dt);
    void doLoose();
    float hostTime(float dt) const;

    float m_r = 0.85f, m_g = 1, m_b = 1, m_a = 1;
    bool m_bShown = false;
    int m_nState = Unset;
    engine::Point m_cusp;
    float m_fPhase = 0;
    float m_fSpeed = kVibrationSpeed;
    float m_fAmplitude = kAmplitudeFactor;
    float m_fDirection = 0;
    std::string m_sName;
    CRVSpriteConfigItem* m_pItem = nullptr; // the store's
    Lua_ArmSprite* m_pHost = nullptr;       // the parent unit, not retained
    engine::Bone* m_pUpper = nullptr;
    engine::Bone* m_pLower = nullptr;
    engine::Bone* m_pHold = nullptr;
    bool m_bActive = false;
    bool m_bVibrating = false;
    float m_fPullDelay = 0;
    float m_fLooseDelay = 0;
    int m_nLooseCount = 0;
};
