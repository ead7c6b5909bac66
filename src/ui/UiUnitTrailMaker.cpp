/*
 * Makes a weapon unit's trail by handing the fields of its parameters to MotionTrail::create in
 * the order that factory takes them.
 */
#include "src/ui/UiUnitTrailMaker.h"

#include "src/ui/MotionTrail.h"

engine::Node* UiUnitTrailMaker::createTrail(const CRVTrailParams& params) {
    return MotionTrail::create(params.fade, params.minSegment, params.width, params.color, params.file);
}

UiUnitTrailMaker* UiUnitTrailMaker::shared() {
    static UiUnitTrailMaker instance;
    return &instance;
}
