#pragma once

#include "engine/base/Object.h"

// A callback target that calls the global script function named by a
// string object, with no arguments, while the director is paused.
class ShareCallFuncCallback : public engine::Object {
public:
    // name: an engine string; a missing one is a failed check.
    void callfuncO(engine::Object* name);
};
