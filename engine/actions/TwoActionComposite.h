#pragma once

#include "engine/actions/DelayTime.h"
#include "engine/actions/IntervalAction.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// What Sequence and Spawn share: an interval action made of two parts it
// retains, built from a list by left-nesting ((a, b), c), copied part by
// part. `Derived` provides initWithTwoActions(one, two), which computes
// the duration and hands the parts to setParts.
template <class Derived> class TwoActionComposite : public IntervalAction {
public:
    ~TwoActionComposite() override {
        for (FiniteTimeAction* action : m_pActions) {
            if (action) action->release();
        }
    }

    static Derived* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
        auto* composite = new Derived();
        if (!composite->initWithTwoActions(one, two)) {
            delete composite;
            return nullptr;
        }
        composite->autorelease();
        return composite;
    }

    // Null entries are skipped; one action is paired with a zero delay; no
    // action gives null.
    static Derived* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }

    static Derived* create(const std::vector<FiniteTimeAction*>& actions) {
        FiniteTimeAction* folded = nullptr;
        std::size_t count = 0;
        for (FiniteTimeAction* action : actions) {
            if (!action) continue;
            folded = folded ? createWithTwoActions(folded, action) : action;
            ++count;
        }
        if (count == 1) return createWithTwoActions(folded, DelayTime::create(0));
        return static_cast<Derived*>(folded);
    }

    Object* copyWithZone(CopyZone* zone) override {
        CopyZone local;
        Derived* copy = copyTargetFromZone<Derived>(zone, local);
        IntervalAction::copyWithZone(&local);
        FiniteTimeAction* one = copyAction(m_pActions[0]);
        FiniteTimeAction* two = copyAction(m_pActions[1]);
        if (one && two) copy->initWithTwoActions(one, two);
        if (one) one->release();
        if (two) two->release();
        return copy;
    }

    FiniteTimeAction* getActionOne() const { return m_pActions[0]; }
    FiniteTimeAction* getActionTwo() const { return m_pActions[1]; }

protected:
    // Retains the new parts, then releases the old ones.
    void setParts(FiniteTimeAction* one, FiniteTimeAction* two) {
        one->retain();
        two->retain();
        for (FiniteTimeAction* action : m_pActions) {
            if (action) action->release();
        }
        m_pActions[0] = one;
        m_pActions[1] = two;
    }

    FiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
};

} // namespace engine
