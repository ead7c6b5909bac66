/*
 * Keeps animations under their names in a shared store that holds one reference to each. Lookups
 * scan the list from the front, and adding replaces an entry in place, so a name occurs at most
 * once.
 */
#include "engine/sprite/AnimationCache.h"

#include "engine/sprite/Animation.h"

namespace engine {

namespace {
AnimationCache* s_shared = nullptr;
}

AnimationCache* AnimationCache::sharedAnimationCache() {
    if (!s_shared) s_shared = new AnimationCache();
    return s_shared;
}

// Pointers from sharedAnimationCache are invalid after this; the next call to it makes a new,
// empty cache.
void AnimationCache::purgeSharedAnimationCache() {
    delete s_shared;
    s_shared = nullptr;
}

AnimationCache::~AnimationCache() {
    for (auto& [name, a] : m_animations)
        a->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retained before the old entry is released, in case both are the same animation.
    animation->retain();
    for (auto& [k, a] : m_animations) {
        if (k == name) {
            a->release();
            a = animation;
            return;
        }
    }
    m_animations.emplace_back(name, animation);
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    for (auto it = m_animations.begin(); it != m_animations.end(); ++it) {
        if (it->first == name) {
            Animation* a = it->second;
            // The entry leaves the list before the release, so the list never holds a pointer to a
            // destroyed animation.
            m_animations.erase(it);
            a->release();
            return;
        }
    }
}

// The caller gets no reference of its own and must retain the result to keep it beyond the entry's
// removal.
Animation* AnimationCache::animationByName(const std::string& name) const {
    for (const auto& [k, a] : m_animations)
        if (k == name) return a;
    return nullptr;
}

} // namespace engine
