#pragma once

namespace engine {
class Node;
}

#include <string>

// How a silk ribbon is made and waved ("sFile", "nPitch", "nJoints",
// "fGravity", "fMass", "fDamp", "fLoss"; "fAngle", "nMotorPitch",
// "fSwing", "fSpeedUp", "fSpeedDown" of its item).
struct CRVSilkParams {
    std::string file;
    int pitch = 50;
    int joints = 5;
    float gravity = 0, mass = 1, damp = 0, loss = 0;
    float angle = 0;
    int motorPitch = -1;
    float swing = 0, speedUp = 0, speedDown = 0;
};

// The silk ribbon hung on a unit's bone, as the limbs module drives it; the
// script widgets' library builds it over its ribbon (through
// CRVUnitSilkMaker).
class CRVUnitSilk {
public:
    virtual ~CRVUnitSilk() = default;
    // The ribbon's node (retained and placed by the limbs module).
    virtual engine::Node* getSilkNode() = 0;
    // The two wave switches and the wave motor together.
    virtual void setWaveOn(bool on) = 0;
    // Whether the ribbon's motion runs.
    virtual void setMotionRunning(bool running) = 0;
};
