#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/base/Object.h"
#include "engine/base/Signal.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature;
class Bone;

enum class MovementEventType { Start, Complete, LoopComplete };

// Plays the movements of an armature's animation data on its bones. An
// update advances dt x 60 x scale x the movement's speed frames. A
// movement of N frames that does not loop completes once N frames have
// passed; a looping one wraps every N - 1 frames (its last frame is its
// first), reporting a loop completion each time.
class ArmatureAnimation : public Object {
public:
    static ArmatureAnimation* create(Armature* armature);
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override = default;
    bool init(Armature* armature);

    void setAnimationData(std::shared_ptr<const AnimationData> data);
    const AnimationData* getAnimationData() const { return m_data.get(); }

    // durationTo: frames to blend from the current pose (-1: the
    // movement's own); durationTween: frames to play the movement over
    // (-1: the movement's own); loop: -1 the movement's own, 0 no, 1 yes;
    // tweenEasing: kTweenEasingOwn keeps each key frame's own easing, any
    // other value is used for every key frame. An unknown name is logged
    // and changes nothing.
    void play(const std::string& name, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = kTweenEasingOwn);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                     int tweenEasing = kTweenEasingOwn);
    void pause() { m_bPaused = true; }
    void resume() { m_bPaused = false; }
    // Ends the movement where it is: paused and complete, without events.
    void stop();
    // Plays the current movement again from its start.
    void restart();

    bool isPause() const { return m_bPaused; }
    bool isComplete() const { return m_bComplete; }
    bool isPlaying() const { return m_pMovement && !m_bPaused && !m_bComplete; }

    void setAnimationScale(float scale) { m_fScale = scale < 0 ? 0 : scale; }
    float getAnimationScale() const { return m_fScale; }

    const MovementData* getCurrentMovement() const { return m_pMovement; }
    std::string getCurrentMovementID() const { return m_pMovement ? m_pMovement->name : std::string(); }
    // The frame reached within the movement (fractional).
    float getCurrentFrame() const { return m_fFrame; }
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;

    void update(float dt) override;
    // Binds the playing movement's tracks to the armature's bones again
    // (after bones were added or removed).
    void refreshTracks();

    // (armature, kind, movement name)
    Signal<Armature*, MovementEventType, const std::string&> movementEvent;
    // (bone, event name, the key frame's start, the frame reached)
    Signal<Bone*, const std::string&, int, int> frameEvent;

private:
    struct Track {
        Bone* bone;
        const MovementBoneData* data;
        int frameIndex = -1; // the key frame last entered
        BaseData from;       // the pose blended from during durationTo
    };
    struct PendingFrameEvent {
        Bone* bone;
        std::string name;
        int start;
    };
    // Back to the movement's start, playing, with nothing reported yet.
    void rewind();
    void bindTracks(bool keepFrames);
    void enterFrames(Track& track, int index, bool wrapped);
    void applyPose(float frame);
    void applyTrack(Track& track, float frame);
    void blendIn(float t);
    void emitEvents(unsigned generation);

    Armature* m_pArmature = nullptr; // the owner
    std::shared_ptr<const AnimationData> m_data;
    const MovementData* m_pMovement = nullptr;
    std::vector<Track> m_tracks;
    float m_fScale = 1;
    float m_fFrame = 0;
    float m_fSpeed = 1;
    int m_nEasing = kTweenEasingOwn;
    bool m_bLoop = false;
    int m_nBlendFrames = 0;
    float m_fBlendDone = 0;
    bool m_bPaused = true;
    bool m_bComplete = false;
    bool m_bStartPending = false;
    unsigned m_uGeneration = 0;
    int m_nLoopsPending = 0;
    bool m_bCompletePending = false;
    std::vector<PendingFrameEvent> m_frameEvents;
};

} // namespace engine
