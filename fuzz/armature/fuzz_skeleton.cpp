// A skeleton file over arbitrary bytes: the reader, then every armature it
// describes built (nested armature displays included) and a few of its
// movements played and stepped, with their events (no drawing).
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/SkeletonReader.h"
#include "engine/base/AutoreleasePool.h"

#include <cstdint>
#include <memory>

namespace {
// Deriving from SignalReceiver lets a single disconnectAll() cut both connections made below. The
// handlers only count events.
struct Listener : engine::SignalReceiver {
    int events = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    // Inputs of up to 65536 bytes run, that size included; longer ones are skipped.
    if (size > 1 << 16) return 0;
    SkeletonFile file;
    if (!SkeletonReader::read(reinterpret_cast<const char*>(data), size, file, "fuzz")) return 0;
    ThreadAutoreleasePool pool;
    ArmatureDataManager* manager = ArmatureDataManager::sharedArmatureDataManager();
    for (ArmatureData& a : file.armatures)
        manager->addArmatureData(std::make_shared<const ArmatureData>(std::move(a)));
    for (AnimationData& a : file.animations)
        manager->addAnimationData(std::make_shared<const AnimationData>(std::move(a)));
    Listener listener;
    for (size_t i = 0; i < manager->armatureCount() && i < 4; ++i) {
        const std::string name = i < file.armatures.size() ? file.armatures[i].name : std::string();
        Armature* armature = Armature::create(name);
        if (!armature) continue;
        ArmatureAnimation* animation = armature->getAnimation();
        animation->movementEvent.connect(
            &listener, [&](Armature*, MovementEventType, const std::string&) { ++listener.events; });
        animation->frameEvent.connect(&listener,
                                      [&](Bone*, const std::string&, int, int) { ++listener.events; });
        // At most three movements run per armature; index 1 is played with 3 as the second
        // argument, the others with -1. Steps 0, 3, 6 and 9 advance half a second and the other
        // eight 1/60, so each movement gets about 2.13 seconds, mixing large jumps with ordinary
        // frames.
        for (int m = 0; m < animation->getMovementCount() && m < 3; ++m) {
            animation->playByIndex(m, m == 1 ? 3 : -1);
            for (int step = 0; step < 12; ++step)
                armature->update(step % 3 == 0 ? 0.5f : 1 / 60.0f);
        }
        armature->pause();
        armature->restart();
        armature->update(1 / 30.0f);
        armature->updateOffsetPoint();
        // The handlers hold the local listener by reference, so they are cut before the next
        // armature is connected and before the listener goes out of scope.
        listener.disconnectAll();
    }
    // The manager is shared by the whole process, so it is purged to keep this input's data out of
    // the next run.
    ArmatureDataManager::purge();
    return 0;
}
