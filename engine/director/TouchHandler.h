#pragma once

#include "engine/base/Object.h"

#include <string>

namespace engine {

class Array;
class Node;
class TouchDelegate;

// The dispatcher's record of one registered delegate (kept alive through
// the delegate's touchDelegateRetain while the record exists).
class TouchHandler : public Object {
public:
    ~TouchHandler() override;

    TouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }

protected:
    bool initWithDelegate(TouchDelegate* delegate, int priority);

    TouchDelegate* m_pDelegate = nullptr;
    int m_nPriority = 0;
};

// A delegate that receives the touches of each phase together.
class StandardTouchHandler : public TouchHandler {
public:
    static StandardTouchHandler* create(TouchDelegate* delegate, int priority);
};

// A delegate that receives single touches, claims them at began and may
// swallow them (the handlers after it do not see a swallowed touch).
class TargetedTouchHandler : public TouchHandler {
public:
    ~TargetedTouchHandler() override;
    static TargetedTouchHandler* create(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // A handler ordered by draw order: the priority string is the identity
    // of the node it serves (Node::getTouchPriorityStr).
    static TargetedTouchHandler* create(TouchDelegate* delegate, const std::string& priority,
                                        bool swallowsTouches);

    bool hasPriorityStr() const { return m_bHasPriorityStr; }
    const std::string& getPriorityStr() const { return m_sPriorityStr; }
    void setPriorityStr(const std::string& priority);
    // The node named by the priority string, as resolved before each sort.
    Node* getNode() const { return m_pNode; }
    void resolveNode();

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool swallows) { m_bSwallowsTouches = swallows; }
    // The touches this handler claimed and that have not ended yet.
    Array* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool initTargeted(TouchDelegate* delegate, int priority, bool swallowsTouches);

    bool m_bSwallowsTouches = false;
    Array* m_pClaimedTouches = nullptr;
    bool m_bHasPriorityStr = false;
    std::string m_sPriorityStr;
    Node* m_pNode = nullptr;
};

} // namespace engine
