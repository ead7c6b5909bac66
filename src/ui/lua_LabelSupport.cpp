/*
 * Holds the helpers that the script labels share for reporting failed checks and for copying a
 * node's state and children.
 */
#include "src/ui/lua_LabelSupport.h"

#include "engine/base/Assert.h"
#include "engine/scene/Node.h"

void reportLabelCheck(const std::string& message) {
    // Callers have to leave or recover by themselves after reporting, as show in the number count
    // action does.
    ENGINE_ASSERT(false, message.c_str());
}

void copyLabelNodeState(const engine::Node& from, engine::Node& to) {
    to.setPosition(from.getPosition());
    to.setScaleX(from.getScaleX());
    to.setScaleY(from.getScaleY());
    to.setRotation(from.getRotation());
    to.setVisible(from.isVisible());
    to.setTag(from.getTag());
    to.setLuaName(from.getLuaName());
    to.setStringTag(from.getStringTag());
    to.setLuaTouchNameString(from.getLuaTouchName());
}

void copyLabelChildren(const engine::Node& from, engine::Node& to) {
    for (engine::Node* child : from.getChildren()) {
        auto* childCopy = dynamic_cast<engine::Node*>(child->copy());
        if (!childCopy) continue;
        to.addChild(childCopy, child->getZOrder(), child->getTag());
        // The copy arrives with a reference owned here; once the parent holds the child, that
        // reference is given up.
        childCopy->release();
    }
}
