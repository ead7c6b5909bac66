/*
 * Ties a delegate to its place in the dispatcher: a handler retains its delegate on init and
 * releases it when destroyed. Targeted handlers add a swallow flag, the list of touches they
 * claimed and, if registered by string, the node that string resolves to.
 */
#include "engine/director/TouchHandler.h"

#include "engine/base/Array.h"
#include "engine/director/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

TouchHandler::~TouchHandler() {
    if (m_pDelegate) m_pDelegate->touchDelegateRelease();
}

bool TouchHandler::initWithDelegate(TouchDelegate* delegate, int priority) {
    // A refused delegate is neither stored nor retained, so deleting the failed handler releases
    // nothing.
    if (!delegate) return false;
    m_pDelegate = delegate;
    m_pDelegate->touchDelegateRetain();
    m_nPriority = priority;
    return true;
}

StandardTouchHandler* StandardTouchHandler::create(TouchDelegate* delegate, int priority) {
    auto* handler = new StandardTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        delete handler;
        return nullptr;
    }
    // The caller gets no reference of its own and must retain the handler, or put it in something
    // that does, to keep it.
    handler->autorelease();
    return handler;
}

TargetedTouchHandler::~TargetedTouchHandler() {
    if (m_pClaimedTouches) m_pClaimedTouches->release();
}

bool TargetedTouchHandler::initTargeted(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    // The claimed array is made only after the base init succeeds.
    if (!initWithDelegate(delegate, priority)) return false;
    m_bSwallowsTouches = swallowsTouches;
    m_pClaimedTouches = new Array();
    m_pClaimedTouches->initWithCapacity(2);
    return true;
}

TargetedTouchHandler* TargetedTouchHandler::create(TouchDelegate* delegate, int priority,
                                                   bool swallowsTouches) {
    auto* handler = new TargetedTouchHandler();
    if (!handler->initTargeted(delegate, priority, swallowsTouches)) {
        delete handler;
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

TargetedTouchHandler* TargetedTouchHandler::create(TouchDelegate* delegate, const std::string& priority,
                                                   bool swallowsTouches) {
    TargetedTouchHandler* handler = create(delegate, 0, swallowsTouches);
    if (handler) {
        // The flag must be set before setPriorityStr, because resolveNode reads it and would
        // otherwise leave the node null. The integer priority stays 0.
        handler->m_bHasPriorityStr = true;
        handler->setPriorityStr(priority);
    }
    return handler;
}

void TargetedTouchHandler::setPriorityStr(const std::string& priority) {
    m_sPriorityStr = priority;
    resolveNode();
}

void TargetedTouchHandler::resolveNode() {
    // The node is looked up when the string is set and then kept, not looked up again for each
    // touch.
    m_pNode = m_bHasPriorityStr ? Node::nodeFromTouchPriorityStr(m_sPriorityStr) : nullptr;
}

} // namespace engine
