#pragma once

#include "src/battle/army/lua_CRVArmy.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/core/behaviour/AlwaysSuccess.h"
#include "src/core/behaviour/BoolCondition.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/behaviour/FunctionCall.h"
#include "src/core/behaviour/IntCondition.h"
#include "src/core/behaviour/WaitForSignalFunction.h"

#include <functional>

// The leaves of the armies' trees, on the army as agent: members are
// called through the army's virtual operations, so variants change what a
// leaf does by overriding them.
namespace ArmyTreeNodes {

using Node = BehaviorTree::BehaviorTreeNode;
using CRVSpriteBrainNodes::parallel;
using CRVSpriteBrainNodes::priority;
using CRVSpriteBrainNodes::sequence;

inline Node* is(std::function<bool(lua_CRVArmy*)> member, bool expected) {
    return new BehaviorTree::BoolCondition<lua_CRVArmy>(std::move(member), expected);
}
inline Node* intIs(std::function<int(lua_CRVArmy*)> member, int value) {
    return new BehaviorTree::IntCondition<lua_CRVArmy>(std::move(member), BehaviorTree::EQUAL, value);
}
inline Node* call(std::function<void(lua_CRVArmy*)> member) {
    return new BehaviorTree::FunctionCall<lua_CRVArmy>(std::move(member));
}
inline Node* waitFor(std::function<bool(lua_CRVArmy*)> member, bool expected) {
    return new BehaviorTree::WaitForSignalFunction<lua_CRVArmy>(std::move(member), expected);
}
// orderWhole (order).
inline Node* order(int code) {
    return call([code](lua_CRVArmy* army) { army->orderWhole(code); });
}
inline Node* delay(float seconds) {
    return new BehaviorTree::Delay(seconds);
}
inline Node* success() {
    return new BehaviorTree::AlwaysSuccess();
}

} // namespace ArmyTreeNodes
