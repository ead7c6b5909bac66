/*
 * Builds an autoreleased silk ribbon and converts its points between spaces through the bone and
 * armature it hangs on; under any other parent the inherited conversion is used. Two switches turn
 * its wave and its motion on and off.
 */
#include "src/ui/CRVSilk.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"

CRVSilk* CRVSilk::create(const std::string& textureFile, const SilkParam& param) {
    auto* silk = new CRVSilk();
    if (!silk->initWithFade(textureFile, param)) {
        delete silk;
        return nullptr;
    }
    silk->autorelease();
    return silk;
}

engine::Point CRVSilk::pointAffineTransform(const engine::Point& p, int mode,
                                            const PointTrans& functor) const {
    auto* bone = dynamic_cast<engine::Bone*>(getParent());
    engine::Armature* armature = bone ? bone->getArmature() : nullptr;
    if (!armature) return MotionSilk::pointAffineTransform(p, mode, functor);
    // The ribbon's parent is the bone, so this chain takes a point from the parent's space through
    // the armature into the world. The ribbon's own transform goes in front only for
    // node-to-world, and the inverse leads back from world to parent.
    const engine::AffineTransform boneToWorld =
        bone->getNodeToArmatureTransform().concat(armature->nodeToWorldTransform());
    switch (mode) {
    case kNodeToWorld:
        return functor.transform(p, nodeToParentTransform().concat(boneToWorld));
    case kParentToWorld:
        return functor.transform(p, boneToWorld);
    case kWorldToParent:
        return functor.transform(p, boneToWorld.invert());
    // Into the ribbon's space from its parent's (the acceleration the
    // ribbon feels is brought in this way).
    case kWorldToNode:
        return functor.transform(p, parentToNodeTransform());
    default:
        return p;
    }
}

void CRVSilk::setWaveOn(bool on) {
    if (getWave()) setRunWave(on);
}

void CRVSilk::setMotionRunning(bool running) {
    if (running)
        resumeSchedulerAndActions();
    else
        pauseSchedulerAndActions();
}
