/*
 * Plays one movement at a time over an armature's bones. play() picks the movement and binds
 * tracks to the bones it describes; update() advances the frame, and for each track first enters
 * the key frame in force (display, events) and then sets the interpolated pose, z order and colour
 * on the bone. Events are queued while bones are posed and sent at the end of the step, so
 * handlers meet a finished pose. A handler may start another movement: the generation counter,
 * raised by play, restart and a data change, then ends the sending loop.
 */
#include "engine/armature/ArmatureAnimation.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return createAutoreleased<ArmatureAnimation>(armature);
}

bool ArmatureAnimation::init(Armature* armature) {
    m_pArmature = armature;
    return true;
}

// The movement and the tracks refer to the old description, so they are dropped with it, and
// nothing advances until the next successful play.
void ArmatureAnimation::setAnimationData(std::shared_ptr<const AnimationData> data) {
    m_data = std::move(data);
    m_pMovement = nullptr;
    m_tracks.clear();
    m_bPaused = true;
    m_bComplete = false;
    ++m_uGeneration;
}

int ArmatureAnimation::getMovementCount() const {
    return m_data ? static_cast<int>(m_data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    return m_data ? m_data->movementNames() : std::vector<std::string>();
}

void ArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
    if (!m_data || index < 0 || index >= getMovementCount()) {
        log("armature animation: no movement %d", index);
        return;
    }
    play(m_data->movements[index].name, durationTo, durationTween, loop, tweenEasing);
}

// Negative durationTo, durationTween or loop take the movement's own value. An unknown name
// returns before anything is changed, so the current movement goes on.
void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop,
                             int tweenEasing) {
    const MovementData* movement = m_data ? m_data->getMovement(name) : nullptr;
    if (!movement) {
        log("armature animation: no movement %s", name.c_str());
        return;
    }
    ++m_uGeneration;
    m_pMovement = movement;
    m_nBlendFrames = durationTo < 0 ? movement->durationTo : durationTo;
    const int tween = durationTween < 0 ? movement->durationTween : durationTween;
    // Stretches the movement to the wanted length: 30 frames played over 60 give half the
    // movement's own speed. A length of 0 leaves that speed as it is.
    m_fSpeed = movement->scale * (tween > 0 ? static_cast<float>(movement->duration) / tween : 1.0f);
    m_bLoop = loop < 0 ? movement->loop : loop > 0;
    m_nEasing = tweenEasing;
    rewind();
    bindTracks(false);
    // Without a blend the first pose is set at once; with one, update() applies it when the blend
    // ends.
    if (m_nBlendFrames <= 0) {
        m_nBlendFrames = 0;
        applyPose(0);
    }
}

void ArmatureAnimation::rewind() {
    m_fFrame = 0;
    m_fBlendDone = 0;
    m_bPaused = false;
    m_bComplete = false;
    m_bStartPending = true;
    m_nLoopsPending = 0;
    m_bCompletePending = false;
    m_frameEvents.clear();
}

// Leaves the bones in their present pose and drops events not yet sent, so no Complete event
// follows.
void ArmatureAnimation::stop() {
    m_bPaused = true;
    if (m_pMovement) m_bComplete = true;
    m_bStartPending = false;
    m_frameEvents.clear();
    m_nLoopsPending = 0;
    m_bCompletePending = false;
}

void ArmatureAnimation::restart() {
    if (!m_pMovement) return;
    ++m_uGeneration;
    m_nBlendFrames = 0;
    rewind();
    // With the old index kept, a track already in its first key frame would count as entered, and
    // that frame's event and display would be skipped.
    for (Track& t : m_tracks)
        t.frameIndex = -1;
    applyPose(0);
}

void ArmatureAnimation::refreshTracks() {
    if (m_pMovement) bindTracks(true);
}

// Builds the tracks from the armature's present bones. With keepFrames, a bone already tracked
// keeps its key frame index and blend start, so its events are not queued again.
void ArmatureAnimation::bindTracks(bool keepFrames) {
    std::vector<Track> old;
    old.swap(m_tracks);
    if (!m_pArmature || !m_pMovement) return;
    for (const auto& [name, bone] : m_pArmature->getBoneDic()) {
        if (bone->getIgnoreMovementBoneData()) continue;
        const MovementBoneData* data = m_pMovement->getMovementBoneData(name);
        if (!data) {
            // A bone the movement leaves alone rests, and shows again
            // when a movement before hid it.
            if (keepFrames) continue;
            bone->setTweenData(BaseData());
            bone->setTweenZOrder(0);
            bone->setFrameColor(std::nullopt);
            if (bone->getDisplayManager()->getCurrentDisplayIndex() < 0) bone->changeDisplayByIndex(0, false);
            continue;
        }
        // The bone's pose at this moment is what blendIn starts from.
        Track track{bone, data, -1, bone->getTweenData()};
        if (keepFrames)
            for (const Track& o : old)
                if (o.bone == bone) track = o;
        m_tracks.push_back(track);
    }
}

namespace {
constexpr size_t kPrefetchAhead = 4;

// The key frame in force at `frame`: the last one starting at or before
// it (the first when none does), searched from `hint` when that one has
// started already.
int frameAt(const std::vector<FrameData>& frames, float frame, int hint) {
    // Playing forward, the search resumes at the hint; a hint that has not started yet falls back
    // to 0. Starts must ascend: with 0, 10 and 20, frame 12 gives index 1.
    int i = hint > 0 && hint < static_cast<int>(frames.size()) && frames[hint].start <= frame ? hint : 0;
    while (i + 1 < static_cast<int>(frames.size()) && frames[i + 1].start <= frame)
        ++i;
    return i;
}
} // namespace

// Queues the events of key frames passed over as well: going from index 1 to 3 queues those of 2
// and 3. After a wrap it counts from 0 again, even when the index is unchanged, as with a single
// key frame.
void ArmatureAnimation::enterFrames(Track& track, int index, bool wrapped) {
    if (index == track.frameIndex && !wrapped) return;
    const auto& frames = track.data->frames;
    int first = (wrapped || index < track.frameIndex) ? 0 : track.frameIndex + 1;
    for (int i = first; i <= index; ++i)
        if (!frames[i].event.empty()) m_frameEvents.push_back({track.bone, frames[i].event, frames[i].start});
    track.frameIndex = index;
    track.bone->changeDisplayByIndex(frames[index].displayIndex, false);
}

void ArmatureAnimation::applyTrack(Track& track, float frame) {
    const auto& frames = track.data->frames;
    const int i = track.frameIndex >= 0 ? track.frameIndex : frameAt(frames, frame, 0);
    const FrameData& current = frames[i];
    BaseData pose = current.transform;
    std::optional<ColorTransform> color = current.color;
    // An easing given to play overrides that of each key frame.
    const int easing = m_nEasing == kTweenEasingOwn ? current.tweenEasing : m_nEasing;
    if (i + 1 < static_cast<int>(frames.size()) && easing != kTweenEasingHold) {
        const FrameData& next = frames[i + 1];
        const float span = static_cast<float>(std::max(1, next.start - current.start));
        // Key frames at 10 and 20 give 0.5 at frame 15, before easing. The span is at least 1, so
        // equal starts cannot divide by zero.
        const float t = tweenEase(easing, std::clamp((frame - current.start) / span, 0.0f, 1.0f));
        pose = current.transform.lerp(next.transform, t);
        if (current.color || next.color)
            color = current.color.value_or(ColorTransform()).lerp(next.color.value_or(ColorTransform()), t);
    }
    Bone* bone = track.bone;
    bone->setTweenData(pose);
    bone->setTweenZOrder(current.zOrder);
    bone->setFrameColor(color);
}

void ArmatureAnimation::applyPose(float frame) {
    for (Track& track : m_tracks) {
        enterFrames(track, frameAt(track.data->frames, frame, 0), false);
        applyTrack(track, frame);
    }
}

// Moves just the transforms; display, z order and colour of tracked bones wait for applyPose(0).
void ArmatureAnimation::blendIn(float t) {
    for (Track& track : m_tracks) {
        const FrameData& first = track.data->frames.front();
        track.bone->setTweenData(track.from.lerp(first.transform, t));
    }
}

void ArmatureAnimation::update(float dt) {
    if (!m_pMovement || m_bPaused || m_bComplete) return;
    const unsigned generation = m_uGeneration;
    float frames = dt * 60.0f * m_fScale;
    if (m_nBlendFrames > 0) {
        m_fBlendDone += frames;
        if (m_fBlendDone < m_nBlendFrames) {
            blendIn(m_fBlendDone / m_nBlendFrames);
            emitEvents(generation);
            return;
        }
        // What the blend did not use goes to the movement: a blend of 10 that reaches 12 leaves 2
        // frames.
        frames = m_fBlendDone - m_nBlendFrames;
        m_nBlendFrames = 0;
        applyPose(0);
    }
    m_fFrame += frames * m_fSpeed;
    const float duration = static_cast<float>(m_pMovement->duration);
    bool wrapped = false;
    if (!m_bLoop) {
        if (m_fFrame >= duration) {
            m_fFrame = duration;
            m_bComplete = true;
            m_bCompletePending = true;
        }
    } else {
        // The loop period is one frame shorter than the duration. With duration 31, frame 65 makes
        // 2 wraps and lands on 5. At most 16 loops are reported per step.
        const float period = std::max(1.0f, duration - 1);
        if (m_fFrame >= period) {
            const float wraps = std::floor(m_fFrame / period);
            m_fFrame -= wraps * period;
            m_nLoopsPending = static_cast<int>(std::min(wraps, 16.0f));
            wrapped = true;
        }
    }
    // Each bone's step lines are asked for a few tracks ahead of its pose.
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        if (i + kPrefetchAhead < m_tracks.size()) m_tracks[i + kPrefetchAhead].bone->prefetchStep();
        Track& track = m_tracks[i];
        // After a wrap the frame has moved back, so the search starts at 0.
        enterFrames(track, frameAt(track.data->frames, m_fFrame, wrapped ? 0 : track.frameIndex), wrapped);
        applyTrack(track, m_fFrame);
    }
    emitEvents(generation);
}

void ArmatureAnimation::emitEvents(unsigned generation) {
    // Most steps have nothing to tell.
    if (!m_bStartPending && m_frameEvents.empty() && m_nLoopsPending == 0 && !m_bCompletePending) return;
    // A handler may release the animation or replace its data, hence the reference held here and
    // the copied name.
    RefPtr<ArmatureAnimation> keep(this);
    const std::string name = m_pMovement ? m_pMovement->name : std::string();
    if (m_bStartPending) {
        m_bStartPending = false;
        movementEvent.emit(m_pArmature, MovementEventType::Start, name);
        if (generation != m_uGeneration) return;
    }
    std::vector<PendingFrameEvent> events;
    // Taken out of the member first, since a handler that calls play clears and refills that
    // queue.
    events.swap(m_frameEvents);
    for (const PendingFrameEvent& e : events) {
        frameEvent.emit(e.bone, e.name, e.start, static_cast<int>(m_fFrame));
        if (generation != m_uGeneration) return;
    }
    for (; m_nLoopsPending > 0; --m_nLoopsPending) {
        movementEvent.emit(m_pArmature, MovementEventType::LoopComplete, name);
        if (generation != m_uGeneration) return;
    }
    if (m_bCompletePending) {
        m_bCompletePending = false;
        movementEvent.emit(m_pArmature, MovementEventType::Complete, name);
    }
}

} // namespace engine
