#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/director/Scheduler.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace engine {

class Action;
class Array;
class ActionManager;
class GLProgram;
class GridBase;
class Touch;

inline constexpr int kNodeTagInvalid = -1;

// The scene-graph node. Children are kept sorted by z order, ties in the
// order they arrived (stable); a reordered child arrives anew. A node is
// running between onEnter and onExit; its timers and actions are paused
// while it is not.
class Node : public Object {
public:
    Node();
    ~Node() override;

    static Node* create();
    virtual bool init();

    // The node's copy: into the zone's node, or a new plain node, the
    // common node state; a node made here also gets copies of the children.
    Object* copyWithZone(CopyZone* zone) override;
    // Position, scale, rotation, skew, anchor, size, visibility, tag and
    // the script names.
    void copyNodeStateInto(Node* target) const;
    // Each child's own copy added to the target with the child's z-order
    // and tag (any kind of node, not only sprites).
    void copyAllSpriteChild(Node* target) const;

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup);
    void removeChild(Node* child) { removeChild(child, true); }
    virtual void removeChildByTag(int tag, bool cleanup);
    void removeChildByTag(int tag) { removeChildByTag(tag, true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Sorting happens as children arrive; kept for callers that ask for it.
    virtual void sortAllChildren() {}
    // The first child with the tag, in child order. A node with many
    // children keeps an index by tag once it is asked.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned getChildrenCount() const { return static_cast<unsigned>(m_children.size()); }
    Node* getParent() const { return m_pParent; }
    virtual void setParent(Node* parent) { m_pParent = parent; }

    // --- properties ---
    const Point& getPosition() const { return m_obPosition; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return m_obPosition.x; }
    float getPositionY() const { return m_obPosition.y; }
    void setPositionX(float x) { setPosition(Point(x, m_obPosition.y)); }
    void setPositionY(float y) { setPosition(Point(m_obPosition.x, y)); }

    float getRotation() const { return m_fRotation; }
    virtual void setRotation(float degrees);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);
    // The common scale; asserts when X and Y differ, and answers X.
    float getScale() const;
    float getSkewX() const { return m_fSkewX; }
    float getSkewY() const { return m_fSkewY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);

    const Point& getAnchorPoint() const { return m_obAnchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    const Size& getContentSize() const { return m_obContentSize; }
    virtual void setContentSize(const Size& size);
    // Content size times the director's content scale factor.
    Size getContentSizeInPixels() const;
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }
    virtual void ignoreAnchorPointForPosition(bool ignore);

    int getZOrder() const { return m_nZOrder; }
    // Sets the z order; under a parent, reorders through the parent.
    virtual void setZOrder(int zOrder);
    float getVertexZ() const { return m_fVertexZ; }
    virtual void setVertexZ(float z) { m_fVertexZ = z; }
    unsigned getOrderOfArrival() const { return m_uOrderOfArrival; }

    bool isVisible() const { return m_bVisible; }
    virtual void setVisible(bool visible);
    int getTag() const { return m_nTag; }
    // Under a parent that keeps an index of its children by tag, the
    // parent is told.
    void setTag(int tag);
    void* getUserData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }
    Object* getUserObject() const { return m_pUserObject; }
    // Retained.
    void setUserObject(Object* object);

    GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // The grid the node draws through while it is active (retained).
    GridBase* getGrid() const { return m_pGrid; }
    void setGrid(GridBase* grid);
    // Retained.
    void setShaderProgram(GLProgram* program);

    // --- life cycle ---
    bool isRunning() const { return m_bRunning; }
    // For nodes driven outside a scene.
    void setRunning(bool running) { m_bRunning = running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and timers of this node and its children.
    virtual void cleanup();

    // --- drawing ---
    // Draws this node alone, in its own space.
    virtual void draw() {}
    // Draws the subtree: children below z 0, self, the rest.
    virtual void visit();
    // The visit proper: transform, children behind, draw, children in front
    // (visit wraps it in the active grid).
    void visitContents();
    // Multiplies the model-view matrix by this node's transform.
    virtual void transform();

    // --- transforms ---
    Rect boundingBox() const;
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- actions ---
    ActionManager* getActionManager() const { return m_pActionManager; }
    void setActionManager(ActionManager* actionManager);
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned numberOfRunningActions();

    // --- scheduling ---
    Scheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(Scheduler* scheduler);
    bool isScheduled(SelSchedule selector) const;
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SelSchedule selector) { schedule(selector, 0.0f, kRepeatForever, 0.0f); }
    void schedule(SelSchedule selector, float interval) {
        schedule(selector, interval, kRepeatForever, 0.0f);
    }
    void schedule(SelSchedule selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SelSchedule selector, float delay) { schedule(selector, 0.0f, 0, delay); }
    void unschedule(SelSchedule selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- script touch routing (added by the system) ---
    // The touch name, or the Lua name when the touch name is empty.
    const std::string& getTouchName() const { return m_sTouchName.empty() ? m_sLuaName : m_sTouchName; }
    const std::string& getLuaTouchName() const { return m_sTouchName; }
    void setLuaTouchNameString(const std::string& name) { m_sTouchName = name; }
    const std::string& getLuaName() const { return m_sLuaName; }
    void setLuaName(const std::string& name) { m_sLuaName = name; }
    const std::string& getStringTag() const { return m_sStringTag; }
    void setStringTag(const std::string& tag) { m_sStringTag = tag; }
    const std::string& getGUID() const { return m_sGUID; }
    // Also refreshes the GUID checksum.
    void setGUID(const std::string& guid);
    int getQelGuidCheckSum() const { return m_nGuidCheckSum; }
    // Sum of the text's bytes as unsigned values; 0 for none.
    static int qelCalcCheckSum(const char* text);

    // The node's identity as decimal text of its full address; rebuilt
    // when empty or when force is set. nodeFromTouchPriorityStr turns it
    // back into the node (null for text that names no address).
    const std::string& getTouchPriorityStr(bool force);
    static Node* nodeFromTouchPriorityStr(const std::string& text);
    // "0000000" per level from this node up to the root, "_" between.
    std::string getHighestTouchPriorityStr() const;

    // The click sound: the first entry of the sound list, or null.
    const char* getSound() const;
    Array* getSoundStrArr() const { return m_pSoundStrArr; }
    // Retained; an array of String.
    void setSoundStrArr(Array* sounds);

    // Draw-order stamp of the frame's visit.
    int getVisitIndex() const { return m_nVisitIndex; }
    void setVisitIndex(int index) { m_nVisitIndex = index; }
    void genVisitIndex();
    static void resetVisitIndex();

    // Whether some ancestor is a scroll layer (a node answering
    // isScrollLayer); such nodes never swallow touches.
    virtual bool isScrollLayer() const { return false; }
    // Whether a scroll layer shows the touch: a touch that its clip hides
    // reaches none of its children. The default is the node's own box.
    virtual bool scrollLayerContainsTouch(const Touch* touch) const;
    static bool checkInScrollLayer(const Node* node);
    // Whether this node and every ancestor are visible.
    static bool isAllParentVisible(const Node* node);

    // Hooks of nodes carrying the script touch mixin: recompute which Lua
    // touch functions exist (answering whether any does), and register
    // with the touch dispatcher. Plain nodes have neither.
    virtual bool checkLuaTouchFunctions() { return false; }
    virtual void registerLuaTouch() {}

    // The callback object: a registry reference (-1 none) or the name of
    // a global. getCallbackLuaObject leaves the object on the stack and
    // answers true, else leaves the stack as it was.
    const std::string& getCallbackLuaObjectName() const { return m_sCallbackObjName; }
    void setCallbackLuaObjectName(const std::string& name) { m_sCallbackObjName = name; }
    int getCallbackLuaObjectRef() const { return m_nCallbackObjRef; }
    void setCallbackLuaObjectRef(lua_State* L, int ref, bool copy);
    bool getCallbackLuaObject(lua_State* L);
    // The state that holds the callback object's reference (to free it).
    static void setCallbackLuaState(lua_State* L) { s_pCallbackState = L; }
    static lua_State* getCallbackLuaState() { return s_pCallbackState; }

    // --- scene-file additions (added by the system) ---
    // What the scene loader gives the node: the parallax ratio it was added
    // to a parallax parent with, the custom properties of its element, and
    // the module manager of the scene that holds it (held weakly: null once
    // that manager is gone).
    const Point& getParallaxRatio() const { return m_obParallaxRatio; }
    void setParallaxRatio(const Point& ratio) { m_obParallaxRatio = ratio; }
    const std::map<std::string, std::string>& getCustomProperties() const { return m_customProperties; }
    void setCustomProperty(const std::string& key, const std::string& value) {
        m_customProperties[key] = value;
    }
    // The value of a custom property, empty when the node has none.
    std::string getCustomProperty(const std::string& key) const;
    Node* getModuleManager() const { return m_moduleManager.get(); }
    void setModuleManager(Node* manager) { m_moduleManager.reset(manager); }
    // Called once the loader has built the node, before its children.
    virtual void finishParse() {}

    // --- script methods (the common node method set) ---
    int luaAddChild(lua_State* L);
    int luaRemoveChildByTag(lua_State* L);
    int luaRemoveAllChildrenWithCleanup(lua_State* L);
    int luaRemoveFromParentAndCleanup(lua_State* L);
    int luaResumeActions(lua_State* L);
    int luaPauseActions(lua_State* L);
    int luaRemoveChild(lua_State* L);
    int luaReorderChild(lua_State* L);
    int luaGetChildByTag(lua_State* L);
    int luaGetChildByStringTag(lua_State* L);
    int luaGetChildByTagInAllChildren(lua_State* L);
    int luaGetChildByStringTagInAllChildren(lua_State* L);
    int luaNumberOfRunningActions(lua_State* L);
    int luaConvertToNodeSpace(lua_State* L);
    int luaConvertToWorldSpace(lua_State* L);
    int luaSetCascadeOpacityEnabled(lua_State* L);
    int luaSetSoundStrArr(lua_State* L);
    int luaGetParent(lua_State* L);
    int luaIsChildOf(lua_State* L);
    int luaRunAction(lua_State* L);
    int luaSetContentSize(lua_State* L);
    int luaGetContentSize(lua_State* L);
    int luaSetContentSizeInPixels(lua_State* L);
    int luaGetContentSizeInPixels(lua_State* L);
    int luaGetPosition(lua_State* L);
    int luaSetPosition(lua_State* L);
    int luaGetPositionInPixels(lua_State* L);
    int luaSetPositionInPixels(lua_State* L);
    int luaSetAnchorPoint(lua_State* L);
    int luaGetAnchorPoint(lua_State* L);
    int luaGetIsVisible(lua_State* L);
    int luaSetIsVisible(lua_State* L);
    int luaSetScaleX(lua_State* L);
    int luaSetScaleY(lua_State* L);
    int luaGetScaleX(lua_State* L);
    int luaGetScaleY(lua_State* L);
    int luaGetRotation(lua_State* L);
    int luaSetRotation(lua_State* L);
    int luaGetZOrder(lua_State* L);
    int luaSetZOrder(lua_State* L);
    int luaSetTag(lua_State* L);
    int luaGetTag(lua_State* L);
    int luaStopAllActions(lua_State* L);
    int luaStopAction(lua_State* L);
    int luaGetActionByTag(lua_State* L);
    int luaStopActionByTag(lua_State* L);
    int luaSetLuaName(lua_State* L);
    int luaGetLuaName(lua_State* L);
    int luaSetStringTag(lua_State* L);
    int luaGetStringTag(lua_State* L);
    int luaGetChildren(lua_State* L);
    int luaSetCallbackLuaObject(lua_State* L);
    int luaGetCallbackLuaObject(lua_State* L);
    int luaFinishActionByTag(lua_State* L);
    int luaSetCascadeOpacityEnabledAll(lua_State* L);
    int luaGetGUID(lua_State* L);
    int luaSetLuaTouchName(lua_State* L);
    // Pushes the node as its own script class; plain nodes push nil.
    virtual int pushObject(lua_State* L) { return pushMeToLua(L); }

protected:
    // Inserts the child at its place in z order.
    void insertChild(Node* child, int zOrder);
    // The child's place in m_children (kept in z order, then arrival), or
    // the end when it is not there.
    std::vector<Node*>::iterator findChild(const Node* child);
    // The index of the children by tag, kept from its first use on.
    struct TagIndex;
    void indexChild(Node* child) const;
    void unindexChild(Node* child, int tag) const;
    void detachChild(Node* child, bool cleanup);
    void setTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }
    // Frees the callback object's registry reference (-1 afterwards).
    void releaseCallbackRef();

    float m_fRotation = 0;
    float m_fScaleX = 1, m_fScaleY = 1;
    float m_fSkewX = 0, m_fSkewY = 0;
    float m_fVertexZ = 0;
    Point m_obPosition;
    Point m_obAnchorPoint;
    Point m_obAnchorPointInPoints;
    Size m_obContentSize;
    int m_nZOrder = 0;
    unsigned m_uOrderOfArrival = 0;
    int m_nTag = kNodeTagInvalid;
    // Beside the z order and the tag, which every step reads, so that a
    // step that moves a node writes no further line of it, and a visit that
    // asks whether the node is shown reads none.
    mutable bool m_bTransformDirty = true;
    mutable bool m_bInverseDirty = true;
    bool m_bVisible = true;

    std::vector<Node*> m_children; // retained
    mutable std::unique_ptr<TagIndex> m_pTagIndex;
    Node* m_pParent = nullptr;
    void* m_pUserData = nullptr;
    Object* m_pUserObject = nullptr;
    GLProgram* m_pShaderProgram = nullptr;
    GridBase* m_pGrid = nullptr;
    Scheduler* m_pScheduler = nullptr;         // retained
    ActionManager* m_pActionManager = nullptr; // retained

    mutable AffineTransform m_sTransform;
    mutable AffineTransform m_sInverse;

    bool m_bRunning = false;
    bool m_bIgnoreAnchorPointForPosition = false;

    // script touch routing (added by the system)
    Array* m_pSoundStrArr = nullptr; // retained
    int m_nVisitIndex = 0;
    std::string m_sLuaName;
    std::string m_sStringTag;
    std::string m_sGUID;
    std::string m_sCallbackObjName;
    int m_nCallbackObjRef = -1;
    std::string m_sTouchPriorityStr;
    std::string m_sTouchName;
    int m_nGuidCheckSum = 0;
    static lua_State* s_pCallbackState;

    // scene-file additions (added by the system)
    Point m_obParallaxRatio;
    std::map<std::string, std::string> m_customProperties;
    WeakRef<Node> m_moduleManager;
};

} // namespace engine
