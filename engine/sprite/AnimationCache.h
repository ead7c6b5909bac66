#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Animation;

// Animations by name, in insertion order.
class AnimationCache {
public:
    static AnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    AnimationCache() = default;
    ~AnimationCache();
    AnimationCache(const AnimationCache&) = delete;
    AnimationCache& operator=(const AnimationCache&) = delete;

    // Retains; replaces an animation of the same name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimationByName(const std::string& name);
    // Null when unknown.
    Animation* animationByName(const std::string& name) const;

private:
    std::vector<std::pair<std::string, Animation*>> m_animations;
};

} // namespace engine
