#include "engine/director/TouchDispatcher.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDelegate.h"
#include "engine/director/TouchHandler.h"
#include "engine/scene/Node.h"

#include <cstring>

namespace engine {

namespace {
TouchHandler* handlerIn(const Array* array, const TouchDelegate* delegate) {
    for (Object* o : array->data()) {
        auto* handler = static_cast<TouchHandler*>(o);
        if (handler->getDelegate() == delegate) return handler;
    }
    return nullptr;
}

// a comes first exactly when both are targeted handlers with nodes and
// a's node was drawn later; everything else compares equal.
bool qelComparePriority(const Object* a, const Object* b) {
    auto* ha = dynamic_cast<const TargetedTouchHandler*>(a);
    auto* hb = dynamic_cast<const TargetedTouchHandler*>(b);
    if (!ha || !hb || !ha->getNode() || !hb->getNode()) return false;
    return ha->getNode()->getVisitIndex() > hb->getNode()->getVisitIndex();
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
    for (PendingOperation& op : m_pending)
        op.handler->release();
    m_pending.clear();
    m_pTargetedHandlers->release();
    m_pStandardHandlers->release();
}

// --- registration ---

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
    for (const PendingOperation& op : m_pending) {
        if (op.handler->getDelegate() == delegate) registered = op.add;
    }
    return registered;
}

void TouchDispatcher::queue(TouchHandler* handler, bool targeted, bool add) {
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
        if (from && to) to->getClaimedTouches()->addObjectsFromArray(from->getClaimedTouches());
        forceRemoveDelegate(handler->getDelegate());
    }
    auto* targeted = dynamic_cast<TargetedTouchHandler*>(handler);
    if (targeted && targeted->hasPriorityStr()) {
        // Ordered by draw order at each began; kept in arrival order.
        array->addObject(handler);
        return;
    }
    unsigned index = 0;
    for (Object* o : array->data()) {
        if (static_cast<TouchHandler*>(o)->getPriority() > handler->getPriority()) break;
        ++index;
    }
    array->insertObject(handler, index);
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
    if (TouchHandler* handler = findHandler(delegate)) {
        queue(handler, handlerIn(m_pTargetedHandlers, delegate) != nullptr, false);
    }
}

void TouchDispatcher::forceRemoveDelegate(TouchDelegate* delegate) {
    if (TouchHandler* h = handlerIn(m_pTargetedHandlers, delegate)) m_pTargetedHandlers->removeObject(h);
    if (TouchHandler* h = handlerIn(m_pStandardHandlers, delegate)) m_pStandardHandlers->removeObject(h);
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
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    if (!delegate) {
        ENGINE_ASSERT(false, "Invalid parameter!");
        return;
    }
    TouchHandler* handler = findHandler(delegate);
    if (!handler || handler->getPriority() == priority) return;
    Array* array = handlerIn(m_pTargetedHandlers, delegate) ? m_pTargetedHandlers : m_pStandardHandlers;
    handler->retain();
    array->removeObject(handler);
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
    std::vector<Object*> handlers(array->data().begin(), array->data().end());
    for (Object* o : handlers) {
        if (auto* handler = dynamic_cast<TargetedTouchHandler*>(o)) handler->resolveNode();
    }
    // Stable insertion sort: the comparison is not a strict weak order
    // (handlers without nodes compare equal to all), so each handler only
    // moves ahead of those it strictly precedes.
    for (std::size_t i = 1; i < handlers.size(); ++i) {
        Object* moving = handlers[i];
        std::size_t j = i;
        while (j > 0 && qelComparePriority(moving, handlers[j - 1])) {
            handlers[j] = handlers[j - 1];
            --j;
        }
        handlers[j] = moving;
    }
    for (Object* o : handlers)
        o->retain();
    array->removeAllObjects();
    for (Object* o : handlers) {
        array->addObject(o);
        o->release();
    }
}

void TouchDispatcher::runPendingOperations() {
    std::vector<PendingOperation> pending;
    pending.swap(m_pending);
    for (PendingOperation& op : pending) {
        if (op.add) {
            forceAddHandler(op.handler, op.targeted ? m_pTargetedHandlers : m_pStandardHandlers);
        } else {
            Array* array = op.targeted ? m_pTargetedHandlers : m_pStandardHandlers;
            array->removeObject(op.handler);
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
    if (phase == kTouchBegan) rearrangeHandlers(m_pTargetedHandlers);
    // The dispatch must survive a delegate releasing the set's owner.
    touchSet->retain();
    retain();
    m_bLocked = true;

    const bool targeted = m_pTargetedHandlers->count() > 0;
    const bool standard = m_pStandardHandlers->count() > 0;
    // Swallowed touches leave a copy of the set, which the standard
    // handlers then receive.
    const bool needsCopy = targeted && standard;
    Array* remaining = needsCopy ? Array::createWithArray(touchSet) : touchSet;
    remaining->retain();

    if (targeted) {
        touchSet->forEach([&](Object* o) {
            dispatchTargeted(static_cast<Touch*>(o), event, phase, needsCopy ? remaining : nullptr);
        });
    }
    if (standard && remaining->count() > 0) dispatchStandard(remaining, event, phase);

    remaining->release();
    m_bLocked = false;
    runPendingOperations();
    // The draw stamps are taken again by the next frame's visit.
    for (Object* o : m_pTargetedHandlers->data()) {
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
            if (handler->hasPriorityStr() && (!node || !node->isVisible())) return false;
            claims = delegate->ccTouchBegan(touch, event);
            blocked = touch->getBlocked() != 0;
            if (claims && node && Node::checkInScrollLayer(node)) handler->setSwallowsTouches(false);
            touch->setBlocked(0);
            if (claims && !claimed->containsObject(touch)) claimed->addObject(touch);
        } else if (claimed->containsObject(touch)) {
            claims = true;
            if (phase == kTouchMoved) {
                delegate->ccTouchMoved(touch, event);
            } else {
                touch->retain();
                claimed->removeObject(touch);
                if (phase == kTouchEnded)
                    delegate->ccTouchEnded(touch, event);
                else
                    delegate->ccTouchCancelled(touch, event);
                touch->release();
            }
        }
        if ((claims || blocked) && handler->isSwallowsTouches()) {
            if (remaining != nullptr) remaining->removeObject(touch);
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
        default:
            delegate->ccTouchesCancelled(touchSet, event);
            break;
        }
    });
}

} // namespace engine
