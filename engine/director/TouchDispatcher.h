#pragma once

#include "engine/base/Object.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Array;
class Event;
class Node;
class TargetedTouchHandler;
class Touch;
class TouchDelegate;
class TouchHandler;

// The touch phases, as the dispatcher numbers them.
enum TouchPhase : unsigned { kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2, kTouchCancelled = 3 };

// Routes the view's touches to the registered delegates: first the targeted
// handlers, one touch at a time, in ascending priority (registration order
// among equal priorities); a handler that claimed a touch at began gets its
// moves and its end, and a swallowing handler keeps the touch from the
// handlers after it. Then the standard handlers, in ascending priority,
// get the touches that were not swallowed.
//
// Registrations and removals made during a dispatch are queued and applied,
// in the order they were made, when the dispatch ends.
//
// Targeted handlers registered with a priority string (a node's identity,
// Node::getTouchPriorityStr) are ordered by draw order instead: at each
// touch-began the node drawn last in the previous frame is asked first
// (registration order among equal draw stamps), a handler whose node is
// missing or invisible is skipped, a claimed touch of a node inside a
// scroll layer turns the handler's swallowing off, and a refusing delegate
// that marks the touch blocked stops it like a swallowing claim.
class TouchDispatcher : public Object {
public:
    TouchDispatcher();
    ~TouchDispatcher() override;

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    void setDispatchEvents(bool dispatch) { m_bDispatchEvents = dispatch; }

    // A delegate is registered at most once; a second registration is ignored.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Registering the same delegate again replaces its handler.
    void addTargetedDelegate(TouchDelegate* delegate, const std::string& priority, bool swallowsTouches);
    // Logs an assertion and stores the string when it differs.
    void setPriority(const std::string& priority, TouchDelegate* delegate);
    // The node of the first targeted handler with that GUID, or null.
    Node* qelGetObjByGUID(const char* guid) const;
    static Node* qelGetTouchNode(TargetedTouchHandler* handler);
    // One engine log line per targeted handler.
    void PrintTargetedDelegate() const;
    // Resolves the handlers' nodes and sorts them, last drawn first.
    void rearrangeHandlers(Array* array);
    // Also cancels a registration of the delegate queued during a dispatch.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Moves the delegate to its new place in priority order.
    void setPriority(int priority, TouchDelegate* delegate);
    // The handler of the delegate (targeted or standard), or null.
    TouchHandler* findHandler(TouchDelegate* delegate) const;
    bool isDispatching() const { return m_bLocked; }

    // One phase for a set of touches (an Array of Touch).
    void touches(Array* touches, Event* event, unsigned phase);
    void touchesBegan(Array* touches, Event* event) { dispatchIfOn(touches, event, kTouchBegan); }
    void touchesMoved(Array* touches, Event* event) { dispatchIfOn(touches, event, kTouchMoved); }
    void touchesEnded(Array* touches, Event* event) { dispatchIfOn(touches, event, kTouchEnded); }
    void touchesCancelled(Array* touches, Event* event) { dispatchIfOn(touches, event, kTouchCancelled); }

    Array* getTargetedHandlers() const { return m_pTargetedHandlers; }
    Array* getStandardHandlers() const { return m_pStandardHandlers; }

protected:
    struct PendingOperation {
        TouchHandler* handler = nullptr; // retained
        bool targeted = false;
        bool add = true;
    };

    void dispatchIfOn(Array* touches, Event* event, unsigned phase);
    // Inserts after the handlers of lower or equal priority.
    void forceAddHandler(TouchHandler* handler, Array* array);
    void forceRemoveDelegate(TouchDelegate* delegate);
    void forceRemoveAllDelegates();
    void queue(TouchHandler* handler, bool targeted, bool add);
    void runPendingOperations();
    // remaining, when given, loses the touch if a handler swallows it.
    void dispatchTargeted(Touch* touch, Event* event, unsigned phase, Array* remaining);
    // Whether the delegate has a handler once the queued operations ran.
    bool willBeRegistered(TouchDelegate* delegate) const;
    void dispatchStandard(Array* touches, Event* event, unsigned phase);

    // The handler of a delegate in one of the two arrays (by hash).
    TouchHandler* handlerIn(const Array* array, const TouchDelegate* delegate) const;
    std::unordered_map<const TouchDelegate*, TouchHandler*>& indexOf(const Array* array);
    // Takes the handler out of the array and its index.
    void detach(TouchHandler* handler, Array* array);

    Array* m_pTargetedHandlers = nullptr;
    Array* m_pStandardHandlers = nullptr;
    std::unordered_map<const TouchDelegate*, TouchHandler*> m_targetedIndex;
    std::unordered_map<const TouchDelegate*, TouchHandler*> m_standardIndex;
    std::vector<PendingOperation> m_pending;
    bool m_bLocked = false;
    bool m_bToRemoveAll = false;
    bool m_bDispatchEvents = true;
};

} // namespace engine
