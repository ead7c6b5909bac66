#pragma once

#include "src/battle/skills/CRVPlugin.h"
#include "src/core/behaviour/BehaviorTreeNode.h"

#include <type_traits>
#include <utility>

namespace BehaviorTree {

// How a stored value reaches the member it is bound to: numbers and flags
// by value, strings, points, colours and lists by const reference.
template <class A> using ParamOf = std::conditional_t<std::is_class_v<A>, const A&, A>;

// The agent a plugin's behaviours run with is the plugin (passed as its
// CRVPlugin base); a leaf bound to a plugin subclass only runs on an agent
// of that subclass.
template <class T> T* behaviorAgentAs(void* agent) {
    if constexpr (std::is_base_of_v<CRVPlugin, T> && !std::is_same_v<CRVPlugin, T>)
        return dynamic_cast<T*>(static_cast<CRVPlugin*>(agent));
    else
        return static_cast<T*>(agent);
}

// A leaf that calls one member function of the agent with the value stored
// in it (copied in, strings and lists included) and succeeds; with no
// member bound, or an agent of another class, it fails.
template <class T, class R, class A> class FunctionCallEx : public BehaviorTreeNode {
public:
    using Member = R (T::*)(ParamOf<A>);

    FunctionCallEx(Member member, A value) : m_member(member), m_value(std::move(value)) {}
    FunctionCallEx(const FunctionCallEx&) = delete;
    FunctionCallEx& operator=(const FunctionCallEx&) = delete;

    BEHAVIOR_STATUS execute(void* agent) override {
        T* self = m_member && agent ? behaviorAgentAs<T>(agent) : nullptr;
        if (!self) return BT_FAILURE;
        (self->*m_member)(m_value);
        return BT_SUCCESS;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

    Member member() const { return m_member; }
    const A& value() const { return m_value; }

private:
    Member m_member;
    A m_value;
};

} // namespace BehaviorTree
