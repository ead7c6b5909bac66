#pragma once

#include "engine/base/Object.h"

namespace engine {

class Node;

inline constexpr int kActionTagInvalid = -1;

// The base of every action: something that a node runs through its action
// manager. The manager starts it on a target, steps it once per tick and
// stops and drops it when it is done.
class Action : public Object {
public:
    Action() = default;
    ~Action() override = default;

    Object* copyWithZone(CopyZone* zone) override;

    // True when the action has nothing left to do (the base is done at once).
    virtual bool isDone() const;
    // Called before the first step; sets the target and the original target.
    virtual void startWithTarget(Node* target);
    // Called after the last step, or when the action is removed; the target
    // becomes null (the original target stays).
    virtual void stop();
    // One tick of dt seconds.
    virtual void step(float dt);
    // Applies the action at progress t (0 at the start, 1 at the end).
    void update(float t) override;

    Node* getTarget() const { return m_pTarget; }
    void setTarget(Node* target) { m_pTarget = target; }
    Node* getOriginalTarget() const { return m_pOriginalTarget; }
    void setOriginalTarget(Node* target) { m_pOriginalTarget = target; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

protected:
    Node* m_pOriginalTarget = nullptr;
    Node* m_pTarget = nullptr;
    int m_nTag = kActionTagInvalid;
};

// The object a copy is made into: the zone's object when the caller gave one
// (it must be a T), else a new T. `local` receives the zone to hand to the
// base class's copyWithZone.
template <class T> T* copyTargetFromZone(CopyZone* zone, CopyZone& local) {
    if (zone && zone->object) {
        if (T* into = dynamic_cast<T*>(zone->object)) {
            local.object = into;
            return into;
        }
    }
    T* fresh = new T();
    local.object = fresh;
    return fresh;
}

// A copy of an action, owned by the caller (count 1, not autoreleased).
template <class T> T* copyAction(T* action) {
    if (!action) return nullptr;
    Object* copy = action->copyWithZone(nullptr);
    T* typed = dynamic_cast<T*>(copy);
    if (!typed && copy) copy->release();
    return typed;
}

} // namespace engine
