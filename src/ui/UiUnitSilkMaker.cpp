/*
 * Builds a silk ribbon for a battle unit by copying the unit's parameters into the widget's own
 * structures.
 */
#include "src/ui/UiUnitSilkMaker.h"

#include "src/ui/CRVSilk.h"

CRVUnitSilk* UiUnitSilkMaker::createSilk(const CRVSilkParams& params) {
    SilkParam silk;
    silk.pitchCount = params.pitch;
    silk.jointCount = params.joints;
    silk.gravity = params.gravity;
    silk.mass = params.mass;
    silk.damping = params.damp;
    silk.loss = params.loss;
    CRVSilk* ribbon = CRVSilk::create(params.file, silk);
    // A negative motorPitch means a ribbon without a wave: -1 skips this block, while 0 is a valid
    // motor node. A failed create skips it too, and the caller then gets null.
    if (ribbon && params.motorPitch >= 0) {
        WaveParam wave;
        wave.angle = params.angle;
        wave.motorNode = params.motorPitch;
        wave.swing = params.swing;
        wave.speedUp = params.speedUp;
        wave.speedDown = params.speedDown;
        ribbon->setWave(wave);
    }
    return ribbon;
}

UiUnitSilkMaker* UiUnitSilkMaker::shared() {
    static UiUnitSilkMaker instance;
    return &instance;
}
