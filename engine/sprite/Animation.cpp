/*
 * Holds the frames of an animation with their timing, as reference-counted objects. New frames
 * reach an Animation through addFrame, which retains them and keeps the running total of delay
 * units that the duration is computed from. The convenience methods narrow down step by step: a
 * file becomes a texture, a texture with a rectangle becomes a sprite frame, and a sprite frame
 * becomes an AnimationFrame of one unit.
 */
#include "engine/sprite/Animation.h"

#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    auto* f = new AnimationFrame();
    f->initWithSpriteFrame(frame, delayUnits);
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (m_pSpriteFrame) m_pSpriteFrame->release();
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* frame, float delayUnits) {
    setSpriteFrame(frame);
    m_fDelayUnits = delayUnits;
    return true;
}

Object* AnimationFrame::copyWithZone(CopyZone* zone) {
    // A zone that carries an object means that the copy is to be filled into that object;
    // otherwise a new one is made. An object of another type gives null.
    auto* copy = zone && zone->object ? dynamic_cast<AnimationFrame*>(zone->object) : new AnimationFrame();
    if (!copy) return nullptr;
    SpriteFrame* frame = m_pSpriteFrame ? static_cast<SpriteFrame*>(m_pSpriteFrame->copy()) : nullptr;
    copy->initWithSpriteFrame(frame, m_fDelayUnits);
    // The setter has retained the copied sprite frame, so the reference from copy is dropped.
    if (frame) frame->release();
    return copy;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Retain comes before release so that setting the frame already held does not destroy it.
    if (frame) frame->retain();
    if (m_pSpriteFrame) m_pSpriteFrame->release();
    m_pSpriteFrame = frame;
}

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    Animation* a = create();
    a->m_fDelayPerUnit = delay;
    a->m_uLoops = loops;
    // Each sprite frame lasts one unit, so three frames with a delay of 0.2 make a loop of 0.6
    // seconds. Null entries are skipped by addSpriteFrame.
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    a->m_fDelayPerUnit = delayPerUnit;
    a->m_uLoops = loops;
    // Null entries are filtered here because addFrame dereferences its argument.
    for (AnimationFrame* f : frames)
        if (f) a->addFrame(f);
    return a;
}

Animation::~Animation() {
    for (AnimationFrame* f : m_frames)
        f->release();
}

Object* Animation::copyWithZone(CopyZone* zone) {
    auto* copy = zone && zone->object ? dynamic_cast<Animation*>(zone->object) : new Animation();
    if (!copy) return nullptr;
    // A supplied target may already hold frames; they are released and the total is reset, since
    // addFrame adds to both.
    for (AnimationFrame* f : copy->m_frames)
        f->release();
    copy->m_frames.clear();
    copy->m_fTotalDelayUnits = 0;
    for (AnimationFrame* f : m_frames) {
        // Frames are copied deeply, so changing a frame of the copy leaves this animation's frame
        // as it was.
        auto* c = static_cast<AnimationFrame*>(f->copy());
        copy->addFrame(c);
        c->release();
    }
    copy->m_fDelayPerUnit = m_fDelayPerUnit;
    copy->m_uLoops = m_uLoops;
    copy->m_bRestoreOriginalFrame = m_bRestoreOriginalFrame;
    return copy;
}

// The frame must not be null. Its delay is added to the total at this moment, so the units should
// be set beforehand: a later setDelayUnits does not change the total.
void Animation::addFrame(AnimationFrame* frame) {
    frame->retain();
    m_frames.push_back(frame);
    m_fTotalDelayUnits += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) addFrame(AnimationFrame::create(frame, 1));
}

bool Animation::addSpriteFrameWithFileName(const std::string& file) {
    Texture2D* t = TextureCache::sharedTextureCache()->addImage(file);
    if (!t) {
        log("Animation: cannot load the frame %s", file.c_str());
        return false;
    }
    // The whole texture becomes the frame.
    addSpriteFrameWithTexture(t, Rect(PointZero, t->getContentSize()));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::create(texture, rect));
}

} // namespace engine
