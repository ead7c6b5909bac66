#pragma once

#include "engine/base/Object.h"

#include <string>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture2D;
struct Rect;

// One frame of an animation: a sprite frame shown for delayUnits units.
class AnimationFrame : public Object {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    bool initWithSpriteFrame(SpriteFrame* frame, float delayUnits);
    Object* copyWithZone(CopyZone* zone) override;

    SpriteFrame* getSpriteFrame() const { return m_pSpriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return m_fDelayUnits; }
    void setDelayUnits(float units) { m_fDelayUnits = units; }

private:
    SpriteFrame* m_pSpriteFrame = nullptr; // retained
    float m_fDelayUnits = 1;
};

// Frames shown one after another, each for its units times the delay per
// unit, repeated `loops` times.
class Animation : public Object {
public:
    static Animation* create();
    // Each frame one unit of `delay` seconds.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                             unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    ~Animation() override;
    Object* copyWithZone(CopyZone* zone) override;

    void addSpriteFrame(SpriteFrame* frame);
    // False (logged) when the image cannot be loaded.
    bool addSpriteFrameWithFileName(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<AnimationFrame*>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    // One loop's length in seconds.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    unsigned getLoops() const { return m_uLoops; }
    void setLoops(unsigned loops) { m_uLoops = loops; }
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    // (added by the system) The name scripts gave the animation.
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

private:
    void addFrame(AnimationFrame* frame);

    std::vector<AnimationFrame*> m_frames; // retained
    float m_fDelayPerUnit = 0;
    float m_fTotalDelayUnits = 0;
    unsigned m_uLoops = 1;
    bool m_bRestoreOriginalFrame = false;
    std::string m_name;
};

} // namespace engine
