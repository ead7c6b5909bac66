/*
 * Steps a sprite through an animation's frames as the action's time runs from 0 to 1.
 * initWithAnimation turns the frames' delays into start times within one loop, and update compares
 * the current time with them. m_nNextFrame and m_uExecutedLoops carry the position from one update
 * to the next, so startWithTarget must reset them before each run. Targets that are not sprites
 * are left alone.
 */
#include "engine/sprite/Animate.h"

#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animate* Animate::create(Animation* animation) {
    auto* a = new Animate();
    if (!a->initWithAnimation(animation)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (m_pAnimation) m_pAnimation->release();
    if (m_pOriginFrame) m_pOriginFrame->release();
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    initWithDuration(animation->getDuration() * animation->getLoops());
    // Retaining before releasing keeps the animation alive when the same one is passed again.
    animation->retain();
    if (m_pAnimation) m_pAnimation->release();
    m_pAnimation = animation;
    m_splitTimes.clear();
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        // Each entry is the share of the loop that has passed when the frame starts: delays of 1,
        // 2 and 1 units give 0, 0.25 and 0.75. If the total is zero, every frame starts at 0.
        m_splitTimes.push_back(total > 0 ? accumulated / total : 0);
        accumulated += f->getDelayUnits();
    }
    return true;
}

Object* Animate::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Animate* copy = copyTargetFromZone<Animate>(zone, local);
    IntervalAction::copyWithZone(&local);
    auto* animation = static_cast<Animation*>(m_pAnimation->copy());
    copy->initWithAnimation(animation);
    // The initializer has retained the copied animation, so the reference that came from copy is
    // given up.
    animation->release();
    return copy;
}

FiniteTimeAction* Animate::reverse() {
    // Only the order is new: the reversed animation retains the same frame objects instead of
    // copying them.
    std::vector<AnimationFrame*> frames(m_pAnimation->getFrames().rbegin(), m_pAnimation->getFrames().rend());
    Animation* reversed =
        Animation::create(frames, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    reversed->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // A frame kept from an earlier run is dropped first, so stop cannot restore an outdated one.
    if (m_pOriginFrame) {
        m_pOriginFrame->release();
        m_pOriginFrame = nullptr;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(target); sprite && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOriginFrame = sprite->displayFrame();
        m_pOriginFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget());
        sprite && m_pOriginFrame && m_pAnimation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(m_pOriginFrame);
    IntervalAction::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = m_pAnimation->getFrames();
    if (!sprite || frames.empty()) return;
    // Zero loops count as one, so that the time is not multiplied by zero.
    const unsigned loops = std::max(1u, m_pAnimation->getLoops());
    if (t < 1.0f) {
        // The whole part is the loop number, the fraction the place within it. With 2 loops, t =
        // 0.6 becomes 1.2: loop 1 has begun, the search restarts at frame 0 and continues with
        // 0.2.
        t *= loops;
        const auto loopNumber = static_cast<unsigned>(t);
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops = loopNumber;
        }
        t = std::fmod(t, 1.0f);
    } else {
        // The end shows the last frame of the last loop.
        m_uExecutedLoops = loops;
        t = 1.0f;
    }
    const int count = static_cast<int>(frames.size());
    int shown = -1;
    // Finds the latest frame that has started, passing over those a long step skipped. If no new
    // frame has started, shown stays -1 and the sprite is not touched.
    for (int i = m_nNextFrame; i < count && m_splitTimes[i] <= t; ++i)
        shown = i;
    if (t >= 1.0f) shown = count - 1;
    if (shown >= 0) {
        sprite->setDisplayFrame(frames[shown]->getSpriteFrame());
        m_nNextFrame = shown + 1;
    }
}

} // namespace engine
