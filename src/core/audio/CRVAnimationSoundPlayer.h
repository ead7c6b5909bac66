#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ActSound;
struct StrcutAnimationSound;

// Follows the action an armature sprite plays and starts each sound of it
// through the audio facade when the action's clock reaches the sound's
// frame. It keeps the ids of the effects started during the current action
// so that they can be paused, resumed or stopped together.
class CRVAnimationSoundPlayer {
public:
    // Binds the player to the table's entry of the animation.
    void loadAnimationAnimationSound(const std::string& animation);
    // Starts following an action of frameCount frames.
    void setCurrentAction(const std::string& action, float frameCount);
    // Advances the clock by dt seconds at rate frames per second; starts
    // at most one due sound per call.
    void update(float dt, float rate);
    void pause();
    void resume();
    void stop();

    const std::vector<std::uint32_t>& getStartedEffects() const { return m_startedEffects; }
    const std::string& getActionName() const { return m_strActionName; }

private:
    // The current action, looked up again when the table changed.
    ActSound* currentAction();

    StrcutAnimationSound* m_pSoundRecord = nullptr;
    float m_fClock = 0.0f;
    float m_fActionLength = 0.0f;
    std::size_t m_nextUnit = 0;
    std::string m_strActionName;
    ActSound* m_pCurrentAction = nullptr;
    std::vector<std::uint32_t> m_startedEffects;
    std::uint64_t m_uGeneration = 0;
};
