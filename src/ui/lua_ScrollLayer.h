/*
 * Scrolls a set of nodes along one axis, steered alike by touches, native callers and Lua scripts.
 * The nodes sit in a content layer and also, in order, in an array of bare pointers, so both have
 * to change together when a child comes or goes. Positions along the axis are handled as single
 * floats, with axis and onAxis converting from and to points. Touch handling and programmed moves
 * share one scroll state, the current and target index and the travelled distance, and the inline
 * queries read these fields directly.
 */
#pragma once

#include "src/ui/IScrollChildLayer.h"
#include "src/ui/lua_EaseScroll.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_ScrollChildLayer.h"
#include "src/ui/qelUiScrollOpr.h"

#include <deque>
#include <string>

namespace engine {
class TouchHandler;
}

// Script class ScrollLayer: a list whose children live in one content
// layer and are ordered along one axis by their positions. A drag moves
// the content; a release glides on with the recorded inertia and springs
// back at the ends (free mode) or snaps to the nearest child (berth mode).
// Indices are 1-based in the child array; scripts' indices go through
// idByAspect (reversed when opposite is set, negative from the tail).
class lua_ScrollLayer : public lua_Layer, public IScrollChildLayer {
public:
    // The name and method table that the Lunar binder uses to expose the class to scripts.
    static const char className[];
    static Lunar<lua_ScrollLayer>::RegType methods[];
    // The three tags differ so that a move and the two kinds of scaling can be told apart among
    // running actions.
    static constexpr int kMoveTag = 400;
    static constexpr int kBerthScaleTag = 401;
    static constexpr int kOtherScaleTag = 402;
    // isScrollStop accepts kStopped alone, so kImmediate, though negative, still counts as not
    // stopped.
    enum State : int32_t {
        kStopped = 0,
        kDragging = 1,
        kBerthNext = 2,
        kBerthBack = 3,
        kSliding = 4,
        kAutoMove = 5,
        kImmediate = -1
    };

    lua_ScrollLayer() : lua_ScrollLayer(false, true, false, false) {}
    lua_ScrollLayer(bool vertical, bool scrollEnabled, bool autoBerth, bool cropDraw);
    explicit lua_ScrollLayer(lua_State* L);
    bool init() override;

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    // Goes through the virtual pushMeToLua, so a subclass that overrides that method changes both.
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getClassType() const { return 3; }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    bool isScrollLayer() const override { return true; }

    virtual bool getIsElastic() const { return m_bElastic; }
    virtual void setIsElastic(bool elastic) { m_bElastic = elastic; }
    // The child array does not retain its nodes, so a node that leaves the content layer must
    // leave the array too, or its pointer would dangle.
    void removeChildCBack(engine::Node* node) override;
    // Gives up one reference only; the layer lives on while others hold it. Each keep needs a
    // matching release.
    virtual void destroy() { release(); }
    virtual void keep() { retain(); }
    virtual bool endInit();
    virtual void refreshChildren(int hidden, bool relocate);
    virtual void refreshChildren();
    virtual int compareLocation(engine::Node* a, engine::Node* b) const;
    virtual void RefreshChild(engine::Node* node);
    // The position is passed by reference and may come back altered; const protects the layer, not
    // this argument.
    virtual bool CheckTouchMoveBound(float& position) const;
    virtual void endCustomMoveTo();
    // Plain addition without wrap or clamp: id 5 with step 1 gives 6 even in a list of five, so
    // the caller must check the range. A subclass with another numbering has to keep this,
    // isNodeOnBound and nodeIDInterval in agreement.
    virtual int nextNodeID(int id, int step) const { return id + step; }
    virtual bool isNodeOnBound(int id, int direction) const;
    // Distance without direction: 2 and 5 give 3 in either order.
    virtual int nodeIDInterval(int a, int b) const { return a > b ? a - b : b - a; }

    void onEnter() override;
    void onExit() override;
    void visit() override;
    // This override hides the base overloads of the same name; the using declaration after it
    // makes them callable again.
    void addChild(engine::Node* child, int zOrder, int tag) override;
    using lua_Layer::addChild;
    void removeChild(engine::Node* child, bool cleanup) override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- native operations ---
    bool isScrollStop() const { return m_nScrollState == kStopped; }
    void stopMoving();
    // Changes the state alone: a running action, the drag flag and the travelled distance stay as
    // they are.
    void signScrollStop() { m_nScrollState = kStopped; }
    // Judges by distance, not by state: a travel of 7.5 answers false and 8 answers true. It can
    // therefore still be true once the state is kStopped, until the travel is reset.
    bool qelGetIsScrolling() const { return m_fTotalTravel >= 8; }
    void setTouchSwallows(bool swallows);
    bool isTouchSwallows() const;
    bool containsTouchLocation(engine::Touch* touch, engine::Node* node, float grow);
    using lua_Layer::containsTouchLocation;
    float getChildPos(int index, float fraction) const;
    float getChildPos(int index) const { return getChildPos(index, m_fBerthAnchor); }
    float getHeadEdge() const;
    float getTailEdge() const;
    int getChildArrayHead(bool all) const;
    int getChildArrayTail(bool all) const;
    int getChildArraySize(bool all) const;
    int idByAspect(int index, int base = 1) const;
    bool isEnableScroll() const;
    int getScrollState() const { return m_nScrollState; }
    int getCurrentIndex() const { return m_nCurrentIndex; }
    float getMarginSpace() const { return m_fMarginSpace; }
    void setMarginSpace(float space) { m_fMarginSpace = space; }
    // The scales of the berthed child and of the others while berthing.
    void setBerthScale(float centre, float others);
    float getChildSpacing() const { return m_fChildSpacing; }
    lua_ScrollChildLayer* getContentLayer() const { return m_pContentLayer; }
    // A live view, not a copy: adding or removing children during a loop over it can invalidate
    // the iterators. The caller gets no ownership of the nodes.
    const std::deque<engine::Node*>& getChildArray() const { return m_childArray; }
    qelUiScrollOpr& recorder() { return m_scrollOpr; }
    bool isVerticalDirection() const { return m_bVertical; }
    void setVerticalDirection(bool vertical);
    bool getIsCropDraw() const { return m_bCropDraw; }
    // The layer's world box (points).
    engine::Rect worldBox() const;

    // --- moves ---
    engine::Action* CustomMoveTo(int id, float target, float time, bool run);
    void Berth(engine::Touch* touch);
    // Returns its result through a and b, which match the last two parameters of BerthAtNearChild.
    void CheckNearChild(float point, int& a, int& b) const;
    void BerthAtNearChild(float point, int a, int b);
    bool NearClick(engine::Touch* touch, int& index) const;
    // Scales the children around the berth point while a drag runs: the
    // nearer a child's berth position is to it, the nearer its scale is to
    // the berth scale.
    void scaleBerthNodeAtMove();
    void scaleBerthNodeByAction(int index, int other, float time);
    bool ImmediateMoveTo(int index, float unitTime, float fraction, float anchor);
    bool unfoldMoveTo(int index, float time);
    void unfoldClickNode(engine::Touch* touch);
    bool autoMoveTo(float fraction, float time);
    bool autoMoveBy(float pages, float time);
    void resetContentLayerPos(float offset);
    void qelSlideMove();
    void qelCheckOutRange();

    // --- script methods ---
    int enableScroll(lua_State* L);
    int enableAutoBerth(lua_State* L);
    int setBerthAnchor(lua_State* L);
    int setMarginSpace(lua_State* L);
    // The base class qualifier is essential: without it the method would call itself endlessly.
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
    int setVerticalDirection(lua_State* L);
    int setIsCropDraw(lua_State* L);
    int setLuaCallback(lua_State* L);
    int getLuaCallback(lua_State* L);
    int setLuaCallbackForDrag(lua_State* L);
    int ImmediateMoveTo(lua_State* L);
    int unfoldMoveTo(lua_State* L);
    int autoMoveTo(lua_State* L);
    int autoMoveBy(lua_State* L);
    int resetContentLayerPos(lua_State* L);
    int setBerthScale(lua_State* L);
    int getBerthScale(lua_State* L);
    int setAutoUnfold(lua_State* L);
    int getBerthNumber(lua_State* L);
    int removeChildByIndex(lua_State* L);
    int clearChildArray(lua_State* L);
    int removeAllChildrenAndArray(lua_State* L);
    int refreshChildArray(lua_State* L);
    int setOpposite(lua_State* L);
    int endInit(lua_State* L);
    int autoArrange(lua_State* L);
    int setIsElastic(lua_State* L);
    int getIsElastic(lua_State* L);
    int refreshChildren(lua_State* L);

protected:
    float length() const;
    // For the point (30, 120) this gives 120 when vertical and 30 otherwise. Switching the
    // direction thus changes the meaning of floats already stored, such as the drag offset.
    float axis(const engine::Point& p) const { return m_bVertical ? p.y : p.x; }
    engine::Point onAxis(float along) const;
    float contentPosition() const;
    void setContentPosition(float along);
    engine::Node* childAt(int index) const;
    int indexOf(engine::Node* node) const;
    int toArrayIndex(int scriptIndex) const;
    void relocateChildren();
    void clearArray();
    void callIndexCallback(const std::string& name);
    bool readyForMove(bool needStopped);
    void endTouch(engine::Touch* touch);
    void clampBetween(float& value, float a, float b) const;

    bool m_bElastic = true;
    bool m_bAutoBerth = false;
    bool m_bScrollEnabled = true;
    bool m_bVertical = false;
    bool m_bCropDraw = false;
    bool m_bAutoUnfold = false;
    // Passed unchanged as the fraction by the one-argument getChildPos, so the two-argument form
    // can receive -1.
    float m_fBerthAnchor = -1;
    float m_fSmooth = 0.5f;
    float m_fMarginSpace = 0;
    float m_fChildSpacing = -1;
    // With both scales at 1, berthing leaves the children at their natural size.
    float m_fBerthScale = 1;
    float m_fOtherScale = 1;
    bool m_bMultipleTouch = false;
    bool m_bCallbackEnabled = false;
    std::string m_sBerthCallback;
    std::string m_sDragBeginCallback;
    std::string m_sDragEndCallback;
    lua_ScrollChildLayer* m_pContentLayer = nullptr; // a child
    std::deque<engine::Node*> m_childArray;          // not retained: the content layer holds them
    engine::Touch* m_pTrackedTouch = nullptr;
    lua_EaseScroll m_easeTable;
    bool m_bDragInProgress = false;
    bool m_bInitialised = false;
    int32_t m_nScrollState = kStopped;
    engine::Point m_berthPoint;
    engine::Point m_contentStart;
    engine::Point m_touchStart;
    float m_fDragOffset = 0;
    float m_fLastStep = 0;
    // Starts at 1 even though the array is empty, so a valid-looking index does not prove that a
    // child exists.
    int32_t m_nCurrentIndex = 1;
    int32_t m_nTargetIndex = 1;
    bool m_bBerthScaling = false;
    bool m_bOpposite = false;
    int32_t m_nHiddenCount = 0;
    bool m_bScrollPossible = false;
    qelUiScrollOpr m_scrollOpr;
    // Compared with a positive threshold, so it has to add up magnitudes: a signed sum of -20
    // would not count as scrolling.
    float m_fTotalTravel = 0;
    // Kept apart from the crop setting, so a pushed clip can be matched by its pop even if the
    // setting changes in between.
    bool m_bClipPushed = false;
};
