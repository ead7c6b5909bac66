/*
 * Declares a node that acts as the camera of a battle and hands that camera to Lua scripts. The
 * plain C++ methods do the work, and the lua-prefixed ones take a lua_State for the same jobs.
 * Tours of both kinds go through DoGuideScene and differ only in the action tag, which later
 * serves to find, speed up or stop them. Following keeps its state in m_trackInfo, the tracked
 * node and a flag, while zooms share the scale centre and m_bScaling. The game layer is held as a
 * bare pointer and is null until SetGameLayer is called.
 */
#pragma once

#include "src/binding/Lunar.h"

#include "engine/base/Geometry.h"
#include "engine/scene/ParallaxNode.h"

#include <vector>

namespace engine {
// Only pointers to these two types appear below, so forward declarations are enough; code that
// calls into them must include their headers.
class FiniteTimeAction;
class Object;
} // namespace engine

// A parallax node that works as a camera over a game layer: it keeps a
// tracked node (or point) of the game layer inside a comfort zone of the
// screen by panning itself, runs eased moves and zooms about a scale centre,
// and plays scripted tours as speed-controlled action sequences.
class lua_ZRNParallaxNode : public engine::ParallaxNode {
public:
    // Action tags on this node.
    static constexpr int kTagGuide = 1;
    // The tags have to stay distinct: each lookup or stop goes by tag alone, so a shared number
    // would let one kind of action be taken for another.
    static constexpr int kTagDynamic = 2;
    static constexpr int kTagReserved = 3; // only looked for and stopped
    static constexpr int kTagScale = 4;

    // What the tracking knows about the followed item: where it was, where it is, and whether it
    // counts as outside.
    struct CTrackItemInfo {
        engine::Point m_ptOffset;
        bool m_bBalanced = false;
        bool m_bOutside = true;
        // Starts equal to m_bOutside, so comparing the two on a fresh record shows no crossing of
        // the border.
        bool m_bPrevOutside = true;
        engine::Point m_ptPrevPos;
        engine::Point m_ptCurrPos;
        engine::Point m_ptInScreen;
        // Half and half is the middle of the screen when read as fractions, the form the fractions
        // parameters below use.
        engine::Point m_ptDestInScreen{0.5f, 0.5f};
    };

    lua_ZRNParallaxNode();
    // The script constructor; the object is autoreleased.
    explicit lua_ZRNParallaxNode(lua_State* L);
    ~lua_ZRNParallaxNode() override;

    // C++ tells names apart by case, so this is a separate virtual from the engine's update(float)
    // overridden below. The same goes for SetScale and setScale, and for SetPosition and
    // setPosition.
    virtual void Update(float dt);
    // It is virtual and the tuning fields are protected, so a subclass can put in its own values.
    virtual void AdjustTrackBehaviorPara();

    using engine::ParallaxNode::setPosition;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    // Declaring this overload would hide the base class's other setPosition overloads; the using
    // line above keeps them callable.
    void setPosition(const engine::Point& position) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    virtual int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;

    // --- set-up ---
    void SetGameLayer(engine::Node* layer) { m_pGameLayer = layer; }
    engine::Node* GetGameLayer() const { return m_pGameLayer; }

    // --- following ---
    void StartFollow(engine::Node* node, const engine::Point& offset, float balanceFactor);
    void StartFollow(const engine::Point& point, float balanceFactor);
    void UpdateFollow(const engine::Point& point);
    void StopFollow();
    void ResetFollow();
    // Kept as a flag of its own, since one StartFollow overload is given a point and no node to
    // test for null.
    bool IsFollowing() const { return m_bFollowing; }
    engine::Node* GetTrackedNode() const { return m_pTrackNode; }

    // --- moves and zooms ---
    void SetScale(float scale);
    void SetPosition(const engine::Point& position);
    // Only stores the point; neither the scale nor the position changes here.
    void SetScaleCenter(const engine::Point& centre) { m_ptScaleCenter = centre; }
    void SetScaleCenterInScreen(const engine::Point& fractions);
    engine::Point GetScreenPointInGameLayer(const engine::Point& fractions) const;
    engine::Point MakePointToScreenPos(const engine::Point& point, const engine::Point& fractions,
                                       bool apply);
    // Autoreleased actions, or null when the change was applied at once.
    engine::FiniteTimeAction* ScaleTo(float scale, float duration);
    engine::FiniteTimeAction* MoveTo(const engine::Point& point, const engine::Point& fractions,
                                     float duration, float easeRate, float minimumDistance);
    engine::FiniteTimeAction* MoveBy(const engine::Point& delta, float duration);
    void BalanceMoveByInGameLayer(const engine::Point& delta);
    void AfterMoveTo(engine::Object* positionNode);

    // --- tours ---
    bool GuideScene(const std::vector<engine::FiniteTimeAction*>& actions) {
        return DoGuideScene(actions, kTagGuide);
    }
    bool GuideSceneDynamic(const std::vector<engine::FiniteTimeAction*>& actions) {
        return DoGuideScene(actions, kTagDynamic);
    }
    bool DoGuideScene(const std::vector<engine::FiniteTimeAction*>& actions, int tag);
    bool PreGuideScene(bool force);
    bool PreGuideSceneDynamic(bool force);
    // The running action itself is the state: with no action under the tag the answer is false, so
    // no separate flag has to be kept in step.
    bool IsGuideScene() { return getActionByTag(kTagGuide) != nullptr; }
    bool IsGuideSceneDynamic() { return getActionByTag(kTagDynamic) != nullptr; }
    void SpeedGuideScene(float speed) { speedTour(kTagGuide, speed); }
    void SpeedGuideSceneDynamic(float speed) { speedTour(kTagDynamic, speed); }
    void StopGuideScene(bool atOnce);
    // Unlike StopGuideScene it offers no choice: the action under the tag is stopped straight
    // away.
    void StopGuideSceneDynamic() { stopActionByTag(kTagDynamic); }
    bool ScaleSceneTo(float scale, float duration);
    // Lowers the flag that IsScaling reports and touches nothing else, neither the scale nor a
    // running action.
    void AfterScaleScene() { m_bScaling = false; }

    // --- tracking ---
    void UpdateTrackCondition(bool reset);
    void TrackItemDynamic();
    void MoveSceneToDisplayItem();
    void SpeedMoveSceneToDisplayItem();

    // --- state, for the battle camera and tests ---
    const CTrackItemInfo& GetTrackInfo() const { return m_trackInfo; }
    // These getters return references to live members, so copy the value if it must outlast a
    // later change.
    const engine::Point& GetScaleCenter() const { return m_ptScaleCenter; }
    const engine::Point& GetGuideCenter() const { return m_ptGuideCenter; }
    const engine::Point& GetRecordPosition() const { return m_ptRecordPos; }
    float GetRecordScale() const { return m_fRecordScale; }
    bool IsScaling() const { return m_bScaling; }

    // --- script methods ---
    int luaSetPositionRecorded(lua_State* L);
    // By the Lua convention, the int these methods return is the number of results they leave on
    // the stack.
    int luaSetScaleXRecorded(lua_State* L);
    int luaSetScaleYRecorded(lua_State* L);
    int luaAddParallaxChild(lua_State* L);
    int luaSetGameLayer(lua_State* L);
    int luaStartFollow(lua_State* L);
    int luaUpdateFollow(lua_State* L);
    int luaStopFollow(lua_State* L);
    int luaResetFollow(lua_State* L);
    int luaSetScale(lua_State* L);
    int luaSetScaleCenter(lua_State* L);
    int luaSetScaleCenterInScreen(lua_State* L);
    int luaGetScreenPointInGameLayer(lua_State* L);
    int luaMakePointToScreenPos(lua_State* L);
    int luaScaleTo(lua_State* L);
    int luaMoveTo(lua_State* L);
    int luaMoveBy(lua_State* L);
    int luaGuideScene(lua_State* L);
    int luaGuideSceneDynamic(lua_State* L);
    int luaPreGuideScene(lua_State* L);
    int luaPreGuideSceneDynamic(lua_State* L);
    int luaIsGuideScene(lua_State* L);
    int luaIsGuideSceneDynamic(lua_State* L);
    int luaSpeedGuideScene(lua_State* L);
    int luaSpeedGuideSceneDynamic(lua_State* L);
    int luaStopGuideScene(lua_State* L);
    int luaStopGuideSceneDynamic(lua_State* L);
    int luaScaleSceneTo(lua_State* L);

protected:
    float m_fSpeedFactor = 0.5f;
    float m_fEaseRate = 1.5f;
    float m_fBalanceFactor = 1.0f;
    float m_fLeftMargin = 0.15f;
    float m_fRightMargin = 0.15f;
    float m_fTopMargin = 0.15f;
    float m_fBottomMargin = 0.15f;
    float m_fHysteresisX = 0.05f;
    float m_fHysteresisY = 0.05f;
    CTrackItemInfo m_trackInfo;

private:
    void speedTour(int tag, float speed);
    bool isInsideBeyondHysteresis(const engine::Point& p) const;
    // Pushes the action (or nil) and answers 1.
    static int pushAction(lua_State* L, engine::FiniteTimeAction* action);
    // The vector holds bare pointers and owns none of the actions.
    static std::vector<engine::FiniteTimeAction*> actionsArg(lua_State* L, int index);

    // Whoever sets the layer must keep it alive while it is set here, or set another layer or null
    // first.
    engine::Node* m_pGameLayer = nullptr; // not retained
    engine::Point m_ptScaleCenter;
    bool m_bScaling = false;
    engine::Point m_ptRecordPos;
    float m_fRecordScale = 1.0f;
    engine::Point m_ptGuideCenter;
    // The same rule holds for the tracked node: this pointer does not keep it alive.
    engine::Node* m_pTrackNode = nullptr; // not retained
    bool m_bFollowing = false;
};
