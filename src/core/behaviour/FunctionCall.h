#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace BehaviorTree {

namespace detail {

// The stored argument as the member's parameter wants it: a stored string
// goes to a C-string parameter as its characters.
template <class P, class A> decltype(auto) callArgument(const A& stored) {
    if constexpr (std::is_same_v<A, std::string> && std::is_pointer_v<std::decay_t<P>>)
        return stored.c_str();
    else
        return (stored);
}

} // namespace detail

// Calls a member function of the agent (plain or virtual; its answer is
// ignored) with the argument stored in the node, then succeeds; fails when
// nothing is bound. A = void calls without argument; a string argument is
// copied into the node.
template <class T, class A = void> class FunctionCall : public BehaviorTreeNode {
public:
    using Function = std::function<void(T*)>;

    template <class R, class C, class P>
    FunctionCall(R (C::*member)(P), A argument) : m_argument(std::move(argument)) {
        if (member)
            m_function = [this, member](T* agent) { (agent->*member)(detail::callArgument<P>(m_argument)); };
    }
    template <class R, class C, class P>
    FunctionCall(R (C::*member)(P) const, A argument) : m_argument(std::move(argument)) {
        if (member)
            m_function = [this, member](T* agent) { (agent->*member)(detail::callArgument<P>(m_argument)); };
    }
    // Any callable taking the agent and the stored argument.
    FunctionCall(std::function<void(T*, const A&)> function, A argument) : m_argument(std::move(argument)) {
        if (function)
            m_function = [this, function = std::move(function)](T* agent) { function(agent, m_argument); };
    }
    FunctionCall(const FunctionCall&) = delete;
    FunctionCall& operator=(const FunctionCall&) = delete;

    BEHAVIOR_STATUS execute(void* agent) override {
        if (!m_function) return BT_FAILURE;
        m_function(static_cast<T*>(agent));
        return BT_SUCCESS;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

    const A& argument() const { return m_argument; }

private:
    A m_argument;
    Function m_function;
};

template <class T> class FunctionCall<T, void> : public BehaviorTreeNode {
public:
    using Function = std::function<void(T*)>;

    // A member function without argument (or any callable on the agent).
    FunctionCall(Function function) : m_function(std::move(function)) {}

    BEHAVIOR_STATUS execute(void* agent) override {
        if (!m_function) return BT_FAILURE;
        m_function(static_cast<T*>(agent));
        return BT_SUCCESS;
    }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

private:
    Function m_function;
};

} // namespace BehaviorTree
