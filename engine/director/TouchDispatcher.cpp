/*
 * Keeps two handler arrays, targeted and standard, each with a hash index from delegate to
 * handler, and passes touches through them phase by phase. A began first sorts the targeted
 * handlers by draw order; each touch then walks them until one swallows it, and the touches left
 * over go to the standard handlers as a set. A lock is set meanwhile, so registrations and
 * removals go to a pending list that is applied once the lock is off. An array and its index must
 * change together, which is why additions end in forceAddHandler and single removals in detach.
 */
#include "engine/director/TouchDispatcher.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDelegate.h"
#include "engine/director/TouchHandler.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// Serves arrays other than the dispatcher's own two, since those have no index to look in.
TouchHandler* linearHandlerIn(const Array* array, const TouchDelegate* delegate) {
    for (Object* o : array->data()) {
        auto* handler = static_cast<TouchHandler*>(o);
        if (handler->getDelegate() == delegate) return handler;
    }
    return nullptr;
}

// The draw-order key of a handler: its node's draw stamp, or none for a
// handler without a node.
constexpr long long kNoDrawOrder = -1;
long long drawOrderOf(const TargetedTouchHandler* handler) {
    Node* node = handler ? handler->getNode() : nullptr;
    // A stamp of 0 is still above kNoDrawOrder, so a node whose stamp was reset is sorted with its
    // neighbours instead of splitting their run.
    return node ? node->getVisitIndex() : kNoDrawOrder;
}
} // namespace

TouchDispatcher::TouchDispatcher() {
    m_pTargetedHandlers = new Array();
    m_pTargetedHandlers->initWithCapacity(8);
    m_pStandardHandlers = new Array();
    m_pStandardHandlers->initWithCapacity(4);
    m_pending.reserve(8);
}

TouchDispatcher::~TouchDispatcher() {
    // Each queued operation holds its own reference to the handler, separate from that of the
    // arrays.
    for (PendingOperation& op : m_pending)
        op.handler->release();
    m_pending.clear();
    m_pTargetedHandlers->release();
    m_pStandardHandlers->release();
}

// --- registration ---

std::unordered_map<const TouchDelegate*, TouchHandler*>& TouchDispatcher::indexOf(const Array* array) {
    // Any array but the targeted one gets the standard index, so callers must pass one of the
    // dispatcher's own two.
    return array == m_pTargetedHandlers ? m_targetedIndex : m_standardIndex;
}

TouchHandler* TouchDispatcher::handlerIn(const Array* array, const TouchDelegate* delegate) const {
    if (array != m_pTargetedHandlers && array != m_pStandardHandlers) return linearHandlerIn(array, delegate);
    const auto& index = array == m_pTargetedHandlers ? m_targetedIndex : m_standardIndex;
    auto it = index.find(delegate);
    return it == index.end() ? nullptr : it->second;
}

void TouchDispatcher::detach(TouchHandler* handler, Array* array) {
    auto& index = indexOf(array);
    auto it = index.find(handler->getDelegate());
    // The entry is erased only if it still names this handler, so that a newer handler of the same
    // delegate stays findable. This comes before the array removal, which may drop the last
    // reference to the handler.
    if (it != index.end() && it->second == handler) index.erase(it);
    array->removeObject(handler);
}

TouchHandler* TouchDispatcher::findHandler(TouchDelegate* delegate) const {
    if (!delegate) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return nullptr;
    }
    if (TouchHandler* h = handlerIn(m_pTargetedHandlers, delegate)) return h;
    return handlerIn(m_pStandardHandlers, delegate);
}

bool TouchDispatcher::willBeRegistered(TouchDelegate* delegate) const {
    bool registered = findHandler(delegate) != nullptr;
    // The queue is replayed in order and the last operation for the delegate decides: with a
    // removal queued a registered delegate answers false, and true again once an add is queued
    // behind it.
    for (const PendingOperation& op : m_pending) {
        if (op.handler->getDelegate() == delegate) registered = op.add;
    }
    return registered;
}

void TouchDispatcher::queue(TouchHandler* handler, bool targeted, bool add) {
    // A new handler is only autoreleased, so the queue needs a reference of its own. It is given
    // back when the operation runs, is cancelled or is dropped by the destructor.
    handler->retain();
    m_pending.push_back({handler, targeted, add});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate || willBeRegistered(delegate)) return;
    TouchHandler* handler = StandardTouchHandler::create(delegate, priority);
    if (!handler) return;
    if (m_bLocked)
        queue(handler, false, true);
    else
        forceAddHandler(handler, m_pStandardHandlers);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || willBeRegistered(delegate)) return;
    TouchHandler* handler = TargetedTouchHandler::create(delegate, priority, swallowsTouches);
    if (!handler) return;
    if (m_bLocked)
        queue(handler, true, true);
    else
        forceAddHandler(handler, m_pTargetedHandlers);
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, const std::string& priority,
                                          bool swallowsTouches) {
    // There is no check for an existing registration here, because forceAddHandler replaces the
    // old handler of the delegate.
    if (!delegate) return;
    TouchHandler* handler = TargetedTouchHandler::create(delegate, priority, swallowsTouches);
    if (!handler) return;
    if (m_bLocked)
        queue(handler, true, true);
    else
        forceAddHandler(handler, m_pTargetedHandlers);
}

void TouchDispatcher::forceAddHandler(TouchHandler* handler, Array* array) {
    // A delegate registered again (a script renaming its touch functions,
    // even from inside its own began) is replaced, not doubled; the touches
    // it claimed stay claimed, so they still reach it when they end.
    if (TouchHandler* previous = handlerIn(array, handler->getDelegate())) {
        auto* from = dynamic_cast<TargetedTouchHandler*>(previous);
        auto* to = dynamic_cast<TargetedTouchHandler*>(handler);
        // The claims must be copied before the removal below, which may destroy the previous
        // handler together with its claimed array. Standard handlers have no claims, hence the two
        // casts.
        if (from && to) to->getClaimedTouches()->addObjectsFromArray(from->getClaimedTouches());
        forceRemoveDelegate(handler->getDelegate());
    }
    auto* targeted = dynamic_cast<TargetedTouchHandler*>(handler);
    if (targeted && targeted->hasPriorityStr()) {
        // Ordered by draw order at each began; kept in arrival order.
        array->addObject(handler);
        indexOf(array)[handler->getDelegate()] = handler;
        return;
    }
    unsigned index = 0;
    // Stopping at the first strictly greater priority puts the handler behind its equals: adding 0
    // to priorities -1, 0, 5 gives index 2.
    for (Object* o : array->data()) {
        if (static_cast<TouchHandler*>(o)->getPriority() > handler->getPriority()) break;
        ++index;
    }
    array->insertObject(handler, index);
    indexOf(array)[handler->getDelegate()] = handler;
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // Cancel a registration queued in this dispatch.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->add && it->handler->getDelegate() == delegate) {
            it->handler->release();
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // A handler already in an array may still be walked by the running dispatch, so its removal is
    // queued instead of done here.
    if (TouchHandler* handler = findHandler(delegate)) {
        queue(handler, handlerIn(m_pTargetedHandlers, delegate) != nullptr, false);
    }
}

void TouchDispatcher::forceRemoveDelegate(TouchDelegate* delegate) {
    if (TouchHandler* h = handlerIn(m_pTargetedHandlers, delegate)) detach(h, m_pTargetedHandlers);
    if (TouchHandler* h = handlerIn(m_pStandardHandlers, delegate)) detach(h, m_pStandardHandlers);
}

void TouchDispatcher::removeAllDelegates() {
    if (m_bLocked)
        m_bToRemoveAll = true;
    else
        forceRemoveAllDelegates();
}

void TouchDispatcher::forceRemoveAllDelegates() {
    m_pTargetedHandlers->removeAllObjects();
    m_pStandardHandlers->removeAllObjects();
    // The indexes hold plain pointers without a reference, so entries left behind would point at
    // handlers the arrays have let go.
    m_targetedIndex.clear();
    m_standardIndex.clear();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    TouchHandler* handler = findHandler(delegate);
    if (!handler || handler->getPriority() == priority) return;
    Array* array = handlerIn(m_pTargetedHandlers, delegate) ? m_pTargetedHandlers : m_pStandardHandlers;
    // The array may hold the last reference, so the handler is kept alive between leaving its old
    // place and entering the new one. Detaching first also means that forceAddHandler finds no
    // previous handler to replace.
    handler->retain();
    detach(handler, array);
    handler->setPriority(priority);
    forceAddHandler(handler, array);
    handler->release();
}

void TouchDispatcher::setPriority(const std::string& priority, TouchDelegate* delegate) {
    if (!delegate) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    auto* handler = dynamic_cast<TargetedTouchHandler*>(handlerIn(m_pTargetedHandlers, delegate));
    if (!handler || handler->getPriorityStr() == priority) return;
    ENGINE_ASSERT(false, "TargetedTouchHandler::setPriorityStr");
    handler->setPriorityStr(priority);
}

Node* TouchDispatcher::qelGetTouchNode(TargetedTouchHandler* handler) {
    return handler ? Node::nodeFromTouchPriorityStr(handler->getPriorityStr()) : nullptr;
}

Node* TouchDispatcher::qelGetObjByGUID(const char* guid) const {
    if (!guid) return nullptr;
    // The checksum is a cheap filter that spares most string comparisons; the GUID itself decides,
    // since different strings can share a checksum.
    const int checksum = Node::qelCalcCheckSum(guid);
    for (Object* o : m_pTargetedHandlers->data()) {
        auto* node = dynamic_cast<Node*>(static_cast<TouchHandler*>(o)->getDelegate());
        if (node && node->getQelGuidCheckSum() == checksum && node->getGUID() == guid) return node;
    }
    return nullptr;
}

void TouchDispatcher::PrintTargetedDelegate() const {
    int position = 0;
    for (Object* o : m_pTargetedHandlers->data()) {
        auto* handler = static_cast<TargetedTouchHandler*>(o);
        Node* node = handler->getNode();
        log("%d, luaTouchName:%s, target handler priority:%s\n", ++position,
            node ? node->getLuaTouchName().c_str() : "", handler->getPriorityStr().c_str());
    }
}

void TouchDispatcher::rearrangeHandlers(Array* array) {
    if (!array) return;
    // a comes first exactly when both have nodes and a's node was drawn
    // later; everything else compares equal. So a handler without a node
    // keeps its place and bounds the handlers around it: each run of
    // handlers with nodes between two such is sorted on its own, stably,
    // by the keys taken once here.
    struct Keyed {
        long long key;
        unsigned index;
    };
    std::vector<Keyed> handlers;
    handlers.reserve(array->count());
    // The dispatcher's own array holds targeted handlers only.
    const bool targetedOnly = array == m_pTargetedHandlers;
    for (Object* o : array->data()) {
        auto* handler =
            targetedOnly ? static_cast<TargetedTouchHandler*>(o) : dynamic_cast<TargetedTouchHandler*>(o);
        // The index records the position before sorting, which reorder needs later. Handlers with
        // an integer priority have no node, get kNoDrawOrder and so hold their place.
        handlers.push_back({drawOrderOf(handler), static_cast<unsigned>(handlers.size())});
    }
    auto later = [](const Keyed& a, const Keyed& b) { return a.key > b.key; };
    bool moved = false;
    for (auto first = handlers.begin(); first != handlers.end();) {
        if (first->key == kNoDrawOrder) {
            ++first;
            continue;
        }
        auto last = std::find_if(first, handlers.end(), [](const Keyed& k) { return k.key == kNoDrawOrder; });
        // Keys 3, 7, none, 2, 5 form two runs and become 7, 3, none, 5, 2. A run already in order,
        // equal keys included, is left alone, so the array is not touched when nothing moved.
        if (!std::is_sorted(first, last, later)) {
            std::stable_sort(first, last, later);
            moved = true;
        }
        first = last;
    }
    if (!moved) return;
    std::vector<unsigned> order;
    order.reserve(handlers.size());
    // Lists the old positions in their new order; the example above gives 1, 0, 2, 4, 3.
    for (const Keyed& k : handlers)
        order.push_back(k.index);
    array->reorder(order);
}

void TouchDispatcher::runPendingOperations() {
    std::vector<PendingOperation> pending;
    // Working on a swapped-out list keeps the loop valid if an operation leads to code that
    // changes m_pending.
    pending.swap(m_pending);
    for (PendingOperation& op : pending) {
        if (op.add) {
            forceAddHandler(op.handler, op.targeted ? m_pTargetedHandlers : m_pStandardHandlers);
        } else {
            Array* array = op.targeted ? m_pTargetedHandlers : m_pStandardHandlers;
            detach(op.handler, array);
        }
        op.handler->release();
    }
    if (m_bToRemoveAll) {
        m_bToRemoveAll = false;
        forceRemoveAllDelegates();
    }
}

// --- dispatch ---

void TouchDispatcher::dispatchIfOn(Array* touches, Event* event, unsigned phase) {
    if (m_bDispatchEvents) this->touches(touches, event, phase);
}

void TouchDispatcher::touches(Array* touchSet, Event* event, unsigned phase) {
    if (phase > kTouchCancelled) {
        ENGINE_ASSERT(false, "Invalid touch phase");
        return;
    }
    if (!touchSet) return;
    // Only a began needs the order, because the later phases go to the handlers that claimed the
    // touch.
    if (phase == kTouchBegan) rearrangeHandlers(m_pTargetedHandlers);
    // The dispatch must survive a delegate releasing the set's owner.
    touchSet->retain();
    retain();
    // From here until the lock is cleared, adding or removing a delegate only queues, so these
    // calls do not change the arrays being walked.
    m_bLocked = true;

    const bool targeted = m_pTargetedHandlers->count() > 0;
    const bool standard = m_pStandardHandlers->count() > 0;
    // Swallowed touches leave a copy of the set, which the standard
    // handlers then receive.
    const bool needsCopy = targeted && standard;
    // With one kind of handler the original set is enough. With both, swallowing removes touches
    // from the copy while the loop below walks the original: of two touches with one swallowed,
    // the standard handlers get one.
    Array* remaining = needsCopy ? Array::createWithArray(touchSet) : touchSet;
    remaining->retain();

    if (targeted) {
        touchSet->forEach([&](Object* o) {
            dispatchTargeted(static_cast<Touch*>(o), event, phase, needsCopy ? remaining : nullptr);
        });
    }
    if (standard && remaining->count() > 0) dispatchStandard(remaining, event, phase);

    remaining->release();
    // The lock must be off before the queue runs, so that a registration made from there on is
    // applied directly and not left waiting for another dispatch.
    m_bLocked = false;
    runPendingOperations();
    // The draw stamps are taken again by the next frame's visit.
    for (Object* o : m_pTargetedHandlers->data()) {
        // If another began arrives before the nodes are stamped again, the keys are equal and the
        // stable order of the previous sort remains.
        if (Node* node = static_cast<TargetedTouchHandler*>(o)->getNode()) node->setVisitIndex(0);
    }
    touchSet->release();
    release();
}

void TouchDispatcher::dispatchTargeted(Touch* touch, Event* event, unsigned phase, Array* remaining) {
    m_pTargetedHandlers->forEach([&](Object* o) -> bool {
        auto* handler = static_cast<TargetedTouchHandler*>(o);
        TouchDelegate* delegate = handler->getDelegate();
        Array* claimed = handler->getClaimedTouches();
        bool claims = false;
        bool blocked = false;
        if (phase == kTouchBegan) {
            Node* node = handler->getNode();
            // This test applies to a began only: a node hidden after its delegate claimed a touch
            // still gets the moves and the end.
            if (handler->hasPriorityStr() && (!node || !node->isVisible())) return false;
            claims = delegate->ccTouchBegan(touch, event);
            blocked = touch->getBlocked() != 0;
            // This must precede the swallow test below, so that the claimed touch already passes
            // on to later handlers. Nothing in the dispatch turns swallowing on again for this
            // handler.
            if (claims && node && Node::checkInScrollLayer(node)) handler->setSwallowsTouches(false);
            // The mark has been read into blocked; left set, it would count as a refusal by the
            // next delegate too.
            touch->setBlocked(0);
            if (claims && !claimed->containsObject(touch)) claimed->addObject(touch);
        } else if (claimed->containsObject(touch)) {
            claims = true;
            if (phase == kTouchMoved) {
                delegate->ccTouchMoved(touch, event);
            } else {
                // The claim is dropped before the callback, so the touch needs a reference to
                // outlive its removal from the array.
                touch->retain();
                claimed->removeObject(touch);
                if (phase == kTouchEnded)
                    delegate->ccTouchEnded(touch, event);
                else
                    delegate->ccTouchCancelled(touch, event);
                touch->release();
            }
        }
        // A claim or a block stops the touch only if the handler swallows; otherwise the walk goes
        // on, and several handlers can claim the same touch.
        if ((claims || blocked) && handler->isSwallowsTouches()) {
            if (remaining != nullptr) remaining->removeObject(touch);
            // Returning true ends the walk over the handlers for this touch.
            return true;
        }
        return false;
    });
}

void TouchDispatcher::dispatchStandard(Array* touchSet, Event* event, unsigned phase) {
    m_pStandardHandlers->forEach([&](Object* o) {
        TouchDelegate* delegate = static_cast<TouchHandler*>(o)->getDelegate();
        switch (phase) {
        case kTouchBegan:
            delegate->ccTouchesBegan(touchSet, event);
            break;
        case kTouchMoved:
            delegate->ccTouchesMoved(touchSet, event);
            break;
        case kTouchEnded:
            delegate->ccTouchesEnded(touchSet, event);
            break;
        // This can only be kTouchCancelled, since touches() turns away higher phases.
        default:
            delegate->ccTouchesCancelled(touchSet, event);
            break;
        }
    });
}

} // namespace engine
