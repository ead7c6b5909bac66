#pragma once

#include "engine/base/Object.h"

// A member function of the engine object base taking the message data.
using ZRNMessageMemberFunc = void (engine::Object::*)(void*);
// A plain function taking the message data.
using ZRNMessageFunc = void (*)(void*);

// One call waiting for the rendering thread. With a target, the member
// function is called on it (the target is retained while it waits);
// without one, the plain function.
struct ZRNMessage {
    engine::Object* target = nullptr;
    ZRNMessageMemberFunc memberFunc = nullptr;
    ZRNMessageFunc func = nullptr;
    void* data = nullptr;
};

// Casts a member function of a class derived from the object base to the
// queue's member-function type.
template <class T> ZRNMessageMemberFunc zrnMessageSelector(void (T::*member)(void*)) {
    return static_cast<ZRNMessageMemberFunc>(member);
}
