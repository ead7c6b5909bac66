#pragma once

#include "src/battle/units/CRVUnitSilk.h"
#include "src/ui/MotionSilk.h"

// The silk ribbon a unit wears on a bone of its armature: the ribbon's
// conversions go through the bone and the armature when it hangs on a
// bone.
class CRVSilk : public MotionSilk, public CRVUnitSilk {
public:
    // Autoreleased; null when the ribbon cannot be made.
    static CRVSilk* create(const std::string& textureFile, const SilkParam& param);

    engine::Point pointAffineTransform(const engine::Point& p, int mode,
                                       const PointTrans& functor) const override;

    engine::Node* getSilkNode() override { return this; }
    // Only a ribbon with a wave motor waves.
    void setWaveOn(bool on) override;
    void setMotionRunning(bool running) override;

private:
    CRVSilk() = default;
};
