/*
 * Builds the node part of a method table by pairing script names with members of engine::Node.
 * LUA_NODE_ENTRY takes the script name and the member apart, unlike LUNAR_ENTRY, and takes the
 * address through Node and not through the bound class. A wrapper that declares a non-virtual
 * member of the same name therefore does not change what these entries call; a virtual one is
 * still dispatched to the override. The object entries and the node entries are separate lists,
 * and LUA_NODE_METHODS joins them.
 */
#pragma once

#include "engine/scene/Node.h"
#include "src/binding/Lunar.h"
#include "src/binding/ObjectEntries.h"

// The common node method set that opens the method table of every node
// wrapper, after the object entries (release, retain, autorelease, copy).
#define LUA_NODE_ENTRY(name, member)                                                                         \
    { name, &::engine::Node::member }
// The node entries without release, retain, autorelease and copy, for a table that supplies its
// object entries itself. Each member is the script name with its first letter raised and lua in
// front: addChild is bound to luaAddChild, getGUID to luaGetGUID. The string is what scripts look
// up, so a member can be renamed without touching scripts, while a changed string breaks every
// script that uses it. A pointer to a Node member converts to one of a derived class only if Node
// is an unambiguous, non-virtual base of it. The list ends without a comma; further entries need
// one in front.
#define LUA_NODE_METHODS_AFTER_OBJECT                                                                        \
    LUA_NODE_ENTRY("addChild", luaAddChild), LUA_NODE_ENTRY("removeChildByTag", luaRemoveChildByTag),        \
        LUA_NODE_ENTRY("removeAllChildrenWithCleanup", luaRemoveAllChildrenWithCleanup),                     \
        LUA_NODE_ENTRY("removeFromParentAndCleanup", luaRemoveFromParentAndCleanup),                         \
        LUA_NODE_ENTRY("resumeActions", luaResumeActions), LUA_NODE_ENTRY("pauseActions", luaPauseActions),  \
        LUA_NODE_ENTRY("removeChild", luaRemoveChild), LUA_NODE_ENTRY("reorderChild", luaReorderChild),      \
        LUA_NODE_ENTRY("getChildByTag", luaGetChildByTag),                                                   \
        LUA_NODE_ENTRY("getChildByStringTag", luaGetChildByStringTag),                                       \
        LUA_NODE_ENTRY("getChildByTagInAllChildren", luaGetChildByTagInAllChildren),                         \
        LUA_NODE_ENTRY("getChildByStringTagInAllChildren", luaGetChildByStringTagInAllChildren),             \
        LUA_NODE_ENTRY("numberOfRunningActions", luaNumberOfRunningActions),                                 \
        LUA_NODE_ENTRY("convertToNodeSpace", luaConvertToNodeSpace),                                         \
        LUA_NODE_ENTRY("convertToWorldSpace", luaConvertToWorldSpace),                                       \
        LUA_NODE_ENTRY("setCascadeOpacityEnabled", luaSetCascadeOpacityEnabled),                             \
        LUA_NODE_ENTRY("setSoundStrArr", luaSetSoundStrArr), LUA_NODE_ENTRY("getParent", luaGetParent),      \
        LUA_NODE_ENTRY("isChildOf", luaIsChildOf), LUA_NODE_ENTRY("runAction", luaRunAction),                \
        LUA_NODE_ENTRY("setContentSize", luaSetContentSize),                                                 \
        LUA_NODE_ENTRY("getContentSize", luaGetContentSize),                                                 \
        LUA_NODE_ENTRY("setContentSizeInPixels", luaSetContentSizeInPixels),                                 \
        LUA_NODE_ENTRY("getContentSizeInPixels", luaGetContentSizeInPixels),                                 \
        LUA_NODE_ENTRY("getPosition", luaGetPosition), LUA_NODE_ENTRY("setPosition", luaSetPosition),        \
        LUA_NODE_ENTRY("getPositionInPixels", luaGetPositionInPixels),                                       \
        LUA_NODE_ENTRY("setPositionInPixels", luaSetPositionInPixels),                                       \
        LUA_NODE_ENTRY("setAnchorPoint", luaSetAnchorPoint),                                                 \
        LUA_NODE_ENTRY("getAnchorPoint", luaGetAnchorPoint),                                                 \
        LUA_NODE_ENTRY("getIsVisible", luaGetIsVisible), LUA_NODE_ENTRY("setIsVisible", luaSetIsVisible),    \
        LUA_NODE_ENTRY("setScaleX", luaSetScaleX), LUA_NODE_ENTRY("setScaleY", luaSetScaleY),                \
        LUA_NODE_ENTRY("getScaleX", luaGetScaleX), LUA_NODE_ENTRY("getScaleY", luaGetScaleY),                \
        LUA_NODE_ENTRY("getRotation", luaGetRotation), LUA_NODE_ENTRY("setRotation", luaSetRotation),        \
        LUA_NODE_ENTRY("getZOrder", luaGetZOrder), LUA_NODE_ENTRY("setZOrder", luaSetZOrder),                \
        LUA_NODE_ENTRY("setTag", luaSetTag), LUA_NODE_ENTRY("getTag", luaGetTag),                            \
        LUA_NODE_ENTRY("stopAllActions", luaStopAllActions), LUA_NODE_ENTRY("stopAction", luaStopAction),    \
        LUA_NODE_ENTRY("getActionByTag", luaGetActionByTag),                                                 \
        LUA_NODE_ENTRY("stopActionByTag", luaStopActionByTag), LUA_NODE_ENTRY("setLuaName", luaSetLuaName),  \
        LUA_NODE_ENTRY("getLuaName", luaGetLuaName), LUA_NODE_ENTRY("setStringTag", luaSetStringTag),        \
        LUA_NODE_ENTRY("getStringTag", luaGetStringTag), LUA_NODE_ENTRY("getChildren", luaGetChildren),      \
        LUA_NODE_ENTRY("setCallbackLuaObject", luaSetCallbackLuaObject),                                     \
        LUA_NODE_ENTRY("getCallbackLuaObject", luaGetCallbackLuaObject),                                     \
        LUA_NODE_ENTRY("finishActionByTag", luaFinishActionByTag),                                           \
        LUA_NODE_ENTRY("setCascadeOpacityEnabledAll", luaSetCascadeOpacityEnabledAll),                       \
        LUA_NODE_ENTRY("getGUID", luaGetGUID)

// The whole set in table order: the four object entries, then the node ones. As a macro it is
// expanded where it is used, so the table's file sees both lists through this header. A sprite
// wrapper T could open its table with LUA_NODE_METHODS, then LUNAR_SPRITE_ENTRIES(T), with a comma
// between them.
#define LUA_NODE_METHODS LUNAR_OBJECT_ENTRIES, LUA_NODE_METHODS_AFTER_OBJECT
