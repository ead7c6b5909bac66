#pragma once

namespace engine {

class Array;
class Event;
class Touch;

// Receives touches from the touch dispatcher. A targeted delegate gets one
// touch at a time and claims it by answering true from ccTouchBegan; a
// standard delegate gets the set of touches of each phase (an Array of
// Touch). The dispatcher keeps the delegate alive through
// touchDelegateRetain / touchDelegateRelease while it is registered.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool ccTouchBegan(Touch* touch, Event* event) { return false; }
    virtual void ccTouchMoved(Touch* touch, Event* event) {}
    virtual void ccTouchEnded(Touch* touch, Event* event) {}
    virtual void ccTouchCancelled(Touch* touch, Event* event) {}

    virtual void ccTouchesBegan(Array* touches, Event* event) {}
    virtual void ccTouchesMoved(Array* touches, Event* event) {}
    virtual void ccTouchesEnded(Array* touches, Event* event) {}
    virtual void ccTouchesCancelled(Array* touches, Event* event) {}

    virtual void touchDelegateRetain() {}
    virtual void touchDelegateRelease() {}
};

} // namespace engine
