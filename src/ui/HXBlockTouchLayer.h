#pragma once

#include "engine/scene/LayerColor.h"

// The tutorial overlay's touch blocker: swallows every touch outside its
// circular hole, and hands a touch inside the hole on to the nodes below
// as if it fell on the hole's centre. In pass-through mode it claims
// nothing.
class HXBlockTouchLayer : public engine::LayerColor {
public:
    // Autoreleased; null when the init fails.
    static HXBlockTouchLayer* create(const engine::Color4B& colour);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;

    // The hole: its centre in GL points and its radius.
    void setTouchRange(const engine::Point& centre, float radius);
    void setPassThrough(bool pass) { m_bPassThrough = pass; }
    bool getPassThrough() const { return m_bPassThrough; }
    const engine::Point& getHoleCentre() const { return m_holeCentre; }
    float getHoleRadius() const { return m_fHoleRadius; }

private:
    HXBlockTouchLayer() = default;

    bool m_bPassThrough = false;
    engine::Point m_holeCentre;
    float m_fHoleRadius = 0;
};
