#include "engine/director/TouchHandler.h"

#include "engine/base/Array.h"
#include "engine/director/TouchDelegate.h"

namespace engine {

TouchHandler::~TouchHandler() {
    if (m_pDelegate) m_pDelegate->touchDelegateRelease();
}

bool TouchHandler::initWithDelegate(TouchDelegate* delegate, int priority) {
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
    handler->autorelease();
    return handler;
}

TargetedTouchHandler::~TargetedTouchHandler() {
    if (m_pClaimedTouches) m_pClaimedTouches->release();
}

TargetedTouchHandler* TargetedTouchHandler::create(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    auto* handler = new TargetedTouchHandler();
    if (!handler->initWithDelegate(delegate, priority)) {
        delete handler;
        return nullptr;
    }
    handler->m_bSwallowsTouches = swallowsTouches;
    handler->m_pClaimedTouches = new Array();
    handler->m_pClaimedTouches->initWithCapacity(2);
    handler->autorelease();
    return handler;
}

} // namespace engine
