/*
 * Moves and zooms a parallax scene so that a followed node or point stays in view, and lets
 * scripts play camera tours on it. Each tracking round turns the item's place into a fraction of
 * the screen, then either shifts the scene by a share of the item's movement or starts an eased
 * recentring tour. ScaleTo, MoveTo and MoveBy plan from a recorded scale, position and centre, not
 * just the live ones, so several steps can be chained before the first has run. PreGuideScene or
 * PreGuideSceneDynamic must therefore reset that record before a new chain is planned. Running
 * tours are found again by their tags.
 */
#include "src/battle/field/lua_ZRNParallaxNode.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncO.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Speed.h"
#include "engine/base/Log.h"
#include "engine/base/ScriptUserdata.h"
#include "engine/director/Director.h"

#include <algorithm>
#include <cmath>

using engine::FiniteTimeAction;
using engine::Point;

namespace {

Point scaled(const Point& p, float sx, float sy) {
    return Point(p.x * sx, p.y * sy);
}

engine::Size winSize() {
    return engine::Director::sharedDirector()->getWinSize();
}

// A numeric string counts as a number to Lua, so "12" gives 12; nil, an absent argument or another
// type gives the fallback.
float numberArg(lua_State* L, int index, float fallback = 0) {
    return lua_isnumber(L, index) ? static_cast<float>(lua_tonumber(L, index)) : fallback;
}

} // namespace

// Starts the record from the live node, so that a step planned before any Pre call has a valid
// base.
lua_ZRNParallaxNode::lua_ZRNParallaxNode() {
    init();
    m_fRecordScale = getScaleX();
    m_ptRecordPos = getPosition();
    m_ptGuideCenter = m_ptScaleCenter;
}

// Used for creation from a script: the first reference goes to the autorelease pool, so something
// else must retain the node to keep it.
lua_ZRNParallaxNode::lua_ZRNParallaxNode(lua_State*) : lua_ZRNParallaxNode() {
    autorelease();
}

lua_ZRNParallaxNode::~lua_ZRNParallaxNode() = default;

// Hands out the bare pointer. A light userdata does not keep the node alive.
int lua_ZRNParallaxNode::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

// The base class has no script class of its own.
int lua_ZRNParallaxNode::pushMeToLua(lua_State* L) {
    return engine::ParallaxNode::pushMeToLua(L);
}

// --- set-up and the frame ---

void lua_ZRNParallaxNode::onEnter() {
    engine::ParallaxNode::onEnter();
    // Per-frame tracking runs between onEnter and onExit only.
    scheduleUpdate();
}

void lua_ZRNParallaxNode::onExit() {
    engine::ParallaxNode::onExit();
    unscheduleUpdate();
}

void lua_ZRNParallaxNode::update(float dt) {
    Update(dt);
}

// The frame drives tracking for a followed node alone. A followed point advances when UpdateFollow
// is called.
void lua_ZRNParallaxNode::Update(float) {
    if (m_pTrackNode) TrackItemDynamic();
}

// Aims at the middle of the screen, in fractions of the window. UpdateTrackCondition calls this at
// its end, so another destination would last only until the next round.
void lua_ZRNParallaxNode::AdjustTrackBehaviorPara() {
    m_trackInfo.m_ptDestInScreen = Point(0.5f, 0.5f);
}

// --- node overrides: uniform scaling keeps the scale centre fixed ---

void lua_ZRNParallaxNode::setScaleX(float scaleX) {
    // The old value is needed for the shift below. While the axes differ no shift is made, so in a
    // pair of calls the one that makes them equal moves the position.
    const float old = getScaleX();
    engine::ParallaxNode::setScaleX(scaleX);
    if (getScaleX() == getScaleY()) setPosition(getPosition() - m_ptScaleCenter * (scaleX - old));
}

void lua_ZRNParallaxNode::setScaleY(float scaleY) {
    const float old = getScaleY();
    engine::ParallaxNode::setScaleY(scaleY);
    // A point c of the node is drawn at position + c * scale, so the position gives way by the
    // centre times the growth. With centre 100, position 0 and scale 1 to 2, the position becomes
    // -100 and the centre stays at -100 + 200 = 100.
    if (getScaleX() == getScaleY()) setPosition(getPosition() - m_ptScaleCenter * (scaleY - old));
}

void lua_ZRNParallaxNode::setScale(float scale) {
    engine::ParallaxNode::setScale(scale);
}

void lua_ZRNParallaxNode::setPosition(const Point& position) {
    engine::ParallaxNode::setPosition(position);
}

// --- following ---

void lua_ZRNParallaxNode::StartFollow(engine::Node* node, const Point& offset, float balanceFactor) {
    // Must come first: it clears the following flag and the node that are set next, and stops a
    // recentring tour meant for the previous item.
    StopFollow();
    m_bFollowing = true;
    m_pTrackNode = node;
    m_trackInfo.m_ptOffset = offset;
    m_fBalanceFactor = balanceFactor;
    m_trackInfo.m_bBalanced = false;
    // The reset makes previous and current position equal. Without it the next round would take
    // the gap between the old item and this one for movement and shift the scene by it.
    UpdateTrackCondition(true);
}

// Follows a point in the game layer's coordinates. With no node set the frame update leaves it
// alone, and the caller reports movement through UpdateFollow.
void lua_ZRNParallaxNode::StartFollow(const Point& point, float balanceFactor) {
    m_pTrackNode = nullptr;
    m_trackInfo.m_bBalanced = false;
    m_bFollowing = true;
    m_trackInfo.m_ptPrevPos = point;
    m_trackInfo.m_ptCurrPos = point;
    m_fBalanceFactor = balanceFactor;
    UpdateTrackCondition(true);
}

// Keeps the last point as the previous one, as their difference is what the balancing shift uses.
// For a followed node UpdateTrackCondition does this step itself.
void lua_ZRNParallaxNode::UpdateFollow(const Point& point) {
    m_trackInfo.m_ptPrevPos = m_trackInfo.m_ptCurrPos;
    m_trackInfo.m_ptCurrPos = point;
    TrackItemDynamic();
}

// Leaves the scene where it is, ending the dynamic tour as well as the tracking.
void lua_ZRNParallaxNode::StopFollow() {
    m_bFollowing = false;
    m_pTrackNode = nullptr;
    engine::log("lua_ZRNParallaxNode StopFollow");
    StopGuideSceneDynamic();
}

// Takes the node's present place as a new start, for instance after it was moved by a jump that
// the scene should not copy. Has no effect on a followed point.
void lua_ZRNParallaxNode::ResetFollow() {
    if (!m_pTrackNode) return;
    m_trackInfo.m_bBalanced = false;
    UpdateTrackCondition(true);
}

// --- moves and zooms ---

void lua_ZRNParallaxNode::SetScale(float scale) {
    // The call that makes both axes equal also shifts the position round the scale centre, so both
    // setters are needed.
    setScaleX(scale);
    setScaleY(scale);
    m_fRecordScale = getScaleX();
}

void lua_ZRNParallaxNode::SetPosition(const Point& position) {
    setPosition(position);
    // Recorded so that the next planned step starts from here.
    m_ptRecordPos = getPosition();
}

// Takes fractions of the window: (0.5, 0.5) on a 960 by 640 window is (480, 320), which is then
// stored in this node's own space. The planning centre is set to match, so the next ScaleTo uses
// it.
void lua_ZRNParallaxNode::SetScaleCenterInScreen(const Point& fractions) {
    const engine::Size win = winSize();
    m_ptScaleCenter = convertToNodeSpace(Point(fractions.x * win.width, fractions.y * win.height));
    m_ptGuideCenter = m_ptScaleCenter;
}

// Without a game layer the answer stays in window coordinates.
Point lua_ZRNParallaxNode::GetScreenPointInGameLayer(const Point& fractions) const {
    const engine::Size win = winSize();
    const Point screen(fractions.x * win.width, fractions.y * win.height);
    return m_pGameLayer ? m_pGameLayer->convertToNodeSpace(screen) : screen;
}

// Finds the position this node needs for a game layer point to appear at a screen fraction. The
// scene moves only when apply is set; without a game layer the present position comes back.
Point lua_ZRNParallaxNode::MakePointToScreenPos(const Point& point, const Point& fractions, bool apply) {
    if (!m_pGameLayer) {
        engine::log("lua_ZRNParallaxNode: no game layer to show a point of");
        return getPosition();
    }
    const Point q = GetScreenPointInGameLayer(fractions);
    const float gx = m_pGameLayer->getScaleX(), gy = m_pGameLayer->getScaleY();
    // q is the layer point now at that place, so the gap from point to q, brought to this node's
    // parent scale, is the way to go.
    Point result = getPosition() + scaled(q - point, gx * getScaleX(), gy * getScaleY());
    // Corrects for a zoom that is planned but not finished. With position 0, live scale 1, layer
    // scale 1, point 300 and q 500, the line above gives 200; a recorded scale of 2 takes off 300,
    // giving -100. At scale 2 the point then shows at -100 + 600 = 500, as wanted.
    result -= scaled(point, gx * (m_fRecordScale - getScaleX()), gy * (m_fRecordScale - getScaleY()));
    if (apply) setPosition(result);
    return result;
}

// Plans a zoom round the guide centre. A duration near 0 applies it at once and returns null, a
// positive one is in seconds and a negative one is a rate. The record moves to the end state in
// every case, so an action that is returned but not run leaves the record ahead of the scene until
// a Pre call.
FiniteTimeAction* lua_ZRNParallaxNode::ScaleTo(float scale, float duration) {
    const Point newPosition = m_ptRecordPos - m_ptGuideCenter * (scale - m_fRecordScale);
    FiniteTimeAction* action = nullptr;
    if (std::fabs(duration) < 0.0001f) {
        setScaleX(scale);
        setScaleY(scale);
    } else {
        // The larger of the ratio and its inverse makes zooming in and out take equally long: from
        // 1 to 2, or back, at -4 takes 2 / 4 = 0.5 seconds. A change under a thousandth takes no
        // time, and a recorded scale of 0 is treated as no change to avoid the division.
        const float ratio = m_fRecordScale != 0 ? scale / m_fRecordScale : 1.0f;
        if (std::fabs(ratio - 1.0f) < 0.001f)
            duration = 0;
        else if (duration < 0)
            duration = std::max(ratio, 1.0f / ratio) / std::fabs(duration);
        action = engine::EaseInOut::create(engine::ScaleTo::create(duration, scale, scale), 2.0f);
    }
    m_fRecordScale = scale;
    m_ptRecordPos = newPosition;
    return action;
}

// Plans a move that brings a game layer point to a screen fraction. As in ScaleTo, a duration near
// 0 acts at once and returns null, and a negative one is a speed.
FiniteTimeAction* lua_ZRNParallaxNode::MoveTo(const Point& point, const Point& fractions, float duration,
                                              float easeRate, float minimumDistance) {
    Point target = MakePointToScreenPos(point, fractions, false);
    const float gx = m_pGameLayer ? m_pGameLayer->getScaleX() : 1.0f;
    const float gy = m_pGameLayer ? m_pGameLayer->getScaleY() : 1.0f;
    // The same point in this node's space, which becomes the centre for zooms planned after the
    // move.
    const Point centre =
        scaled(point, gx, gy) + (m_pGameLayer ? m_pGameLayer->getPosition() : engine::PointZero);
    const float distance = m_ptRecordPos.distance(target);
    FiniteTimeAction* action = nullptr;
    if (std::fabs(duration) < 0.0001f) {
        setPosition(target);
        m_ptScaleCenter = centre;
    } else {
        // Too short a way keeps the recorded position, yet the action is still built so that its
        // callback updates the scale centre. Under one unit the scene jumps. Otherwise a negative
        // duration is divided into the distance: 600 units at -1200 takes 0.5 seconds.
        if (distance < minimumDistance) {
            duration = 0;
            target = m_ptRecordPos;
        } else if (distance < 1.0f) {
            duration = 0;
        } else if (duration < 0) {
            duration = distance / std::fabs(duration);
        }
        // The node is never shown; it carries the point to AfterMoveTo when the move ends.
        engine::Node* marker = engine::Node::create();
        marker->setPosition(point);
        action = engine::Sequence::createWithTwoActions(
            engine::EaseInOut::create(engine::MoveTo::create(duration, target), easeRate),
            engine::CallFuncO::create([this](engine::Object* o) { AfterMoveTo(o); }, marker));
    }
    // Set before the action has run, so the next step is planned from the end of this one.
    m_ptRecordPos = target;
    m_ptGuideCenter = centre;
    return action;
}

// Runs after the move itself, so the live scale centre does not change while the scene is still
// travelling.
void lua_ZRNParallaxNode::AfterMoveTo(engine::Object* positionNode) {
    auto* node = dynamic_cast<engine::Node*>(positionNode);
    if (!node) return;
    const float gx = m_pGameLayer ? m_pGameLayer->getScaleX() : 1.0f;
    const float gy = m_pGameLayer ? m_pGameLayer->getScaleY() : 1.0f;
    m_ptScaleCenter = scaled(node->getPosition(), gx, gy);
}

// Takes a distance in game layer units: 10 units at layer scale 2 and own scale 1.5 move the scene
// by 30. A duration of exactly 0 moves at once and returns null; a negative one is a speed.
FiniteTimeAction* lua_ZRNParallaxNode::MoveBy(const Point& delta, float duration) {
    const float gx = m_pGameLayer ? m_pGameLayer->getScaleX() : 1.0f;
    const float gy = m_pGameLayer ? m_pGameLayer->getScaleY() : 1.0f;
    const Point move = scaled(delta, gx * getScaleX(), gy * getScaleY());
    const Point target = m_ptRecordPos + move;
    m_ptRecordPos = target;
    if (duration == 0) {
        setPosition(target);
        return nullptr;
    }
    if (duration < 0) duration = move.length() / std::fabs(duration);
    return engine::EaseInOut::create(engine::MoveBy::create(duration, move), 2.0f);
}

// Shifts the live position without touching the record, which is one reason a Pre call is needed
// before planning.
void lua_ZRNParallaxNode::BalanceMoveByInGameLayer(const Point& delta) {
    const float gx = m_pGameLayer ? m_pGameLayer->getScaleX() : 1.0f;
    const float gy = m_pGameLayer ? m_pGameLayer->getScaleY() : 1.0f;
    setPosition(getPosition() + scaled(delta, getScaleX() * gx, getScaleY() * gy));
}

// --- tours ---

bool lua_ZRNParallaxNode::DoGuideScene(const std::vector<FiniteTimeAction*>& actions, int tag) {
    std::vector<FiniteTimeAction*> steps;
    // Null steps are normal: an instant ScaleTo, MoveTo or MoveBy has already been applied and
    // returns none.
    for (FiniteTimeAction* a : actions)
        if (a) steps.push_back(a);
    // With nothing to play, a tour already running under this tag is left alone.
    if (steps.empty()) return false;
    FiniteTimeAction* sequence = engine::Sequence::create(steps);
    auto* interval = dynamic_cast<engine::IntervalAction*>(sequence);
    // Speed needs an interval action, so a sequence of another kind is joined to a delay of no
    // length.
    if (!interval) interval = engine::Sequence::createWithTwoActions(sequence, engine::DelayTime::create(0));
    engine::Speed* tour = engine::Speed::create(interval, 1.0f);
    // One tour per tag: the old one goes before the new one takes its tag, or later lookups by tag
    // would be ambiguous.
    stopActionByTag(tag);
    tour->setTag(tag);
    runAction(tour);
    return true;
}

// Clears the way for a scripted tour. Unless forced, a reserved or guide tour makes it refuse; a
// dynamic tour does not, and is stopped.
bool lua_ZRNParallaxNode::PreGuideScene(bool force) {
    if (!force && (getActionByTag(kTagReserved) || getActionByTag(kTagGuide))) return false;
    stopActionByTag(kTagReserved);
    stopActionByTag(kTagGuide);
    stopActionByTag(kTagDynamic);
    // Read after the tours were stopped, since a stopped tour leaves the scene short of the end
    // that was recorded for it.
    m_fRecordScale = getScaleX();
    m_ptRecordPos = getPosition();
    m_ptGuideCenter = m_ptScaleCenter;
    return true;
}

// The counterpart for recentring tours: unless forced, it gives way to a dynamic or guide tour. A
// reserved tour neither blocks it nor is stopped.
bool lua_ZRNParallaxNode::PreGuideSceneDynamic(bool force) {
    if (!force && (getActionByTag(kTagDynamic) || getActionByTag(kTagGuide))) return false;
    stopActionByTag(kTagGuide);
    stopActionByTag(kTagDynamic);
    m_fRecordScale = getScaleX();
    m_ptRecordPos = getPosition();
    m_ptGuideCenter = m_ptScaleCenter;
    return true;
}

// Works on tours built by DoGuideScene, which are Speed actions. With no tour under the tag, or an
// action of another type, nothing happens.
void lua_ZRNParallaxNode::speedTour(int tag, float speed) {
    if (auto* tour = dynamic_cast<engine::Speed*>(getActionByTag(tag))) tour->setSpeed(speed);
}

// With atOnce the scene stays where the tour had brought it; otherwise it is carried to the tour's
// end.
void lua_ZRNParallaxNode::StopGuideScene(bool atOnce) {
    if (atOnce) {
        stopActionByTag(kTagGuide);
        return;
    }
    auto* tour = dynamic_cast<engine::Speed*>(getActionByTag(kTagGuide));
    if (!tour) return;
    // One long step completes the remaining steps and their callbacks.
    tour->retain();
    // The reference taken above keeps the tour valid while its callbacks run, even if one of them
    // stops it.
    tour->step(100.0f);
    stopActionByTag(kTagGuide);
    tour->release();
}

// Ends guide and dynamic tours, then zooms from the live state. False means no zoom is running,
// which is also the answer when the scale was applied at once.
bool lua_ZRNParallaxNode::ScaleSceneTo(float scale, float duration) {
    PreGuideSceneDynamic(true);
    FiniteTimeAction* zoom = ScaleTo(scale, duration);
    if (!zoom) return false;
    auto* tour =
        engine::Sequence::createWithTwoActions(zoom, engine::CallFunc::create([this] { AfterScaleScene(); }));
    stopActionByTag(kTagScale);
    tour->setTag(kTagScale);
    runAction(tour);
    // While this is set, TrackItemDynamic makes no balancing shift and no new recentring starts,
    // so neither works against the zoom.
    m_bScaling = true;
    return true;
}

// --- tracking ---

bool lua_ZRNParallaxNode::isInsideBeyondHysteresis(const Point& p) const {
    // Asks for more than being within the margins: with a left margin of 0.2 and a band of 0.05, x
    // must exceed 0.25. The band stops a tour from ending and restarting at the very edge.
    return p.x - m_fLeftMargin > m_fHysteresisX && (1 - m_fRightMargin) - p.x > m_fHysteresisX &&
           p.y - m_fBottomMargin > m_fHysteresisY && (1 - m_fTopMargin) - p.y > m_fHysteresisY;
}

// Refreshes the item's layer position, its screen fraction and whether it is outside the margins.
// With reset, this round counts as the first.
void lua_ZRNParallaxNode::UpdateTrackCondition(bool reset) {
    if (!m_bFollowing) return;
    CTrackItemInfo& info = m_trackInfo;
    Point world;
    if (m_pTrackNode) {
        // The offset is added in the parent's space, before conversion, so it scales along with
        // the parent.
        const Point local = m_pTrackNode->getPosition() + info.m_ptOffset;
        engine::Node* parent = m_pTrackNode->getParent();
        world = parent ? parent->convertToWorldSpace(local) : local;
        info.m_ptPrevPos = info.m_ptCurrPos;
        info.m_ptCurrPos = m_pGameLayer ? m_pGameLayer->convertToNodeSpace(world) : world;
    } else {
        // A point already has its layer position from UpdateFollow, so only its world position is
        // worked out.
        world = m_pGameLayer ? m_pGameLayer->convertToWorldSpace(info.m_ptCurrPos) : info.m_ptCurrPos;
    }
    if (reset) info.m_ptPrevPos = info.m_ptCurrPos;
    const engine::Size win = winSize();
    info.m_ptInScreen =
        Point(win.width != 0 ? world.x / win.width : 0, win.height != 0 ? world.y / win.height : 0);
    // Saved before the new test, because recentring waits for two rounds outside in a row.
    info.m_bPrevOutside = info.m_bOutside;
    const Point& p = info.m_ptInScreen;
    // During a tour a point between the margin and the inner band matches no branch, and the
    // outside flag keeps its value.
    if (p.x < m_fLeftMargin || p.x > 1 - m_fRightMargin || p.y < m_fBottomMargin || p.y > 1 - m_fTopMargin) {
        info.m_bOutside = true;
    } else if (!IsGuideSceneDynamic()) {
        info.m_bOutside = false;
    } else if (isInsideBeyondHysteresis(p)) {
        info.m_bOutside = false;
        engine::log("lua_ZRNParallaxNode: the tracked point is back in the comfort zone");
        StopGuideSceneDynamic();
    }
    // After a reset the first round stands for both, so an item that starts outside need not wait
    // for a second one.
    if (reset) info.m_bPrevOutside = info.m_bOutside;
    AdjustTrackBehaviorPara();
}

void lua_ZRNParallaxNode::TrackItemDynamic() {
    // Read beforehand, because UpdateTrackCondition may itself stop the tour. A round that began
    // during a tour thus gets no balancing shift.
    const bool touring = IsGuideSceneDynamic();
    UpdateTrackCondition(false);
    m_trackInfo.m_bBalanced = false;
    if (!(m_trackInfo.m_bOutside && m_trackInfo.m_bPrevOutside)) {
        if (touring) {
            StopGuideSceneDynamic();
        } else if (!m_bScaling) {
            // Moves the scene against the item. If the item walks 10 units to the right, factor 1
            // shifts the scene 10 units left and the item stays put on screen; factor 0.5 lets it
            // drift by half.
            BalanceMoveByInGameLayer((m_trackInfo.m_ptPrevPos - m_trackInfo.m_ptCurrPos) * m_fBalanceFactor);
            m_trackInfo.m_bBalanced = true;
        }
    }
    // Comes last, since it acts on the outside and balanced flags settled above.
    MoveSceneToDisplayItem();
}

void lua_ZRNParallaxNode::MoveSceneToDisplayItem() {
    if (!m_bFollowing) return;
    // A running recentring is not planned again; its speed is adapted to the distance still left.
    if (IsGuideSceneDynamic()) {
        if (m_trackInfo.m_bBalanced) {
            engine::log("lua_ZRNParallaxNode: balanced, the recentring stops");
            StopGuideSceneDynamic();
        } else {
            SpeedMoveSceneToDisplayItem();
        }
        return;
    }
    if (!m_trackInfo.m_bOutside || m_bScaling || m_trackInfo.m_bBalanced) return;
    const Point diff = m_trackInfo.m_ptDestInScreen - m_trackInfo.m_ptInScreen;
    // Near the middle no tour is worth starting: at (0.6, 0.4) both gaps are 0.1 and the scene
    // rests, at x = 0.9 the gap is 0.4 and it moves.
    if (std::fabs(diff.x) <= 0.15f && std::fabs(diff.y) <= 0.15f) return;
    // Forced, so a guide tour gives way too. It has to precede MoveTo, which measures its distance
    // from the recorded position.
    PreGuideSceneDynamic(true);
    const Point point = GetScreenPointInGameLayer(m_trackInfo.m_ptInScreen);
    // The negative duration means 1200 units per second, and a minimum of -1 can never exceed a
    // distance, so the move is not skipped as too short.
    FiniteTimeAction* move = MoveTo(point, m_trackInfo.m_ptDestInScreen, -1200.0f, m_fEaseRate, -1.0f);
    if (move) GuideSceneDynamic({move});
    engine::log(
        "!!!!!!!!!!!!!!!lua_ZRNParallaxNode GuideSceneDynamic, m_currTrackItemInfo.m_ptInScreen(%f, %f)",
        m_trackInfo.m_ptInScreen.x, m_trackInfo.m_ptInScreen.y);
    engine::log(
        "!!!!!!!!!!!!!!!lua_ZRNParallaxNode GuideSceneDynamic, m_currTrackItemInfo.m_ptDestInScreen(%f, %f)",
        m_trackInfo.m_ptDestInScreen.x, m_trackInfo.m_ptDestInScreen.y);
    SpeedMoveSceneToDisplayItem();
}

void lua_ZRNParallaxNode::SpeedMoveSceneToDisplayItem() {
    const float distance = (m_trackInfo.m_ptDestInScreen - m_trackInfo.m_ptInScreen).length();
    SpeedGuideSceneDynamic(std::clamp(distance, 0.2f, 2.0f) * m_fSpeedFactor);
}

// --- script methods ---

int lua_ZRNParallaxNode::pushAction(lua_State* L, FiniteTimeAction* action) {
    // Leaves exactly one value: if the action cannot be pushed, what the attempt left is replaced
    // by nil.
    if (!action || !action->pushMeToLua(L)) {
        if (action) lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

// A table of actions, or the actions given as separate arguments.
std::vector<FiniteTimeAction*> lua_ZRNParallaxNode::actionsArg(lua_State* L, int index) {
    std::vector<FiniteTimeAction*> actions;
    auto take = [&](int at) {
        // Arguments that are not actions are dropped, and the rest keep their order.
        if (auto* a = engine::checkScriptArg<FiniteTimeAction>(L, at, "Action")) actions.push_back(a);
    };
    if (lua_istable(L, index)) {
        const int n = static_cast<int>(lua_rawlen(L, index));
        for (int i = 1; i <= n; ++i) {
            // The element can be popped straight after reading, as the table still holds it.
            lua_rawgeti(L, index, i);
            take(lua_gettop(L));
            lua_pop(L, 1);
        }
    } else {
        for (int i = index; i <= lua_gettop(L); ++i)
            take(i);
    }
    return actions;
}

int lua_ZRNParallaxNode::luaSetPositionRecorded(lua_State* L) {
    SetPosition(Point(numberArg(L, 1), numberArg(L, 2)));
    return 0;
}

int lua_ZRNParallaxNode::luaSetScaleXRecorded(lua_State* L) {
    setScaleX(numberArg(L, 1, 1));
    // Recorded when the axes agree. From scale 1, setting x to 2 records nothing yet; setting y to
    // 2 afterwards records 2.
    if (getScaleX() == getScaleY()) m_fRecordScale = getScaleX();
    return 0;
}

int lua_ZRNParallaxNode::luaSetScaleYRecorded(lua_State* L) {
    setScaleY(numberArg(L, 1, 1));
    if (getScaleX() == getScaleY()) m_fRecordScale = getScaleY();
    return 0;
}

// addChild(child, z, ratioX, ratioY, offsetX, offsetY) adds a child that
// scrolls at its own ratio; addChild(child, z) is the ordinary node form.
// Other argument counts add nothing.
int lua_ZRNParallaxNode::luaAddParallaxChild(lua_State* L) {
    const int args = lua_gettop(L);
    if (args == 2) return luaAddChild(L);
    if (args != 6) return 0;
    auto* child = engine::checkScriptArg<engine::Node>(L, 1, "Node");
    // A node cannot be its own child, so that case is turned away along with a wrong type.
    if (!child || child == this) return 0;
    addChild(child, static_cast<int>(lua_tointeger(L, 2)), Point(numberArg(L, 3), numberArg(L, 4)),
             Point(numberArg(L, 5), numberArg(L, 6)));
    // Returns the script's own value for the child, so that calls can be chained on it.
    lua_pushvalue(L, 1);
    return 1;
}

int lua_ZRNParallaxNode::luaSetGameLayer(lua_State* L) {
    // A null layer is passed on; the methods that use the layer then treat its scale as 1.
    SetGameLayer(engine::checkScriptArg<engine::Node>(L, 1, "Node"));
    return 0;
}

// StartFollow(node, offsetX, offsetY, balance) or StartFollow(x, y, balance).
int lua_ZRNParallaxNode::luaStartFollow(lua_State* L) {
    // The type of the first argument picks the form. Balance defaults to 1 in both, which follows
    // the item's movement in full.
    if (lua_isnumber(L, 1)) {
        StartFollow(Point(numberArg(L, 1), numberArg(L, 2)), numberArg(L, 3, 1));
        return 0;
    }
    auto* node = engine::checkScriptArg<engine::Node>(L, 1, "Node");
    if (!node) {
        engine::log("lua_ZRNParallaxNode StartFollow: no node to follow");
        return 0;
    }
    StartFollow(node, Point(numberArg(L, 2), numberArg(L, 3)), numberArg(L, 4, 1));
    return 0;
}

int lua_ZRNParallaxNode::luaUpdateFollow(lua_State* L) {
    UpdateFollow(Point(numberArg(L, 1), numberArg(L, 2)));
    return 0;
}

int lua_ZRNParallaxNode::luaStopFollow(lua_State*) {
    StopFollow();
    return 0;
}

int lua_ZRNParallaxNode::luaResetFollow(lua_State*) {
    ResetFollow();
    return 0;
}

int lua_ZRNParallaxNode::luaSetScale(lua_State* L) {
    SetScale(numberArg(L, 1, 1));
    return 0;
}

int lua_ZRNParallaxNode::luaSetScaleCenter(lua_State* L) {
    SetScaleCenter(Point(numberArg(L, 1), numberArg(L, 2)));
    return 0;
}

int lua_ZRNParallaxNode::luaSetScaleCenterInScreen(lua_State* L) {
    SetScaleCenterInScreen(Point(numberArg(L, 1), numberArg(L, 2)));
    return 0;
}

int lua_ZRNParallaxNode::luaGetScreenPointInGameLayer(lua_State* L) {
    const Point p = GetScreenPointInGameLayer(Point(numberArg(L, 1), numberArg(L, 2)));
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

// MakePointToScreenPos(x, y, fx, fy, apply) answers the position x, y.
int lua_ZRNParallaxNode::luaMakePointToScreenPos(lua_State* L) {
    // Without a fifth argument the position is computed but the scene does not move.
    const Point p = MakePointToScreenPos(Point(numberArg(L, 1), numberArg(L, 2)),
                                         Point(numberArg(L, 3), numberArg(L, 4)), lua_toboolean(L, 5));
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    return 2;
}

int lua_ZRNParallaxNode::luaScaleTo(lua_State* L) {
    // With no duration given the zoom happens at once and the script receives nil.
    return pushAction(L, ScaleTo(numberArg(L, 1, 1), numberArg(L, 2)));
}

// MoveTo(x, y, fx, fy, duration, easeRate, minimumDistance).
int lua_ZRNParallaxNode::luaMoveTo(lua_State* L) {
    // An absent duration moves the scene at once and gives nil. The ease rate defaults to 2 and
    // the minimum distance to 0, which no distance falls below.
    return pushAction(L,
                      MoveTo(Point(numberArg(L, 1), numberArg(L, 2)), Point(numberArg(L, 3), numberArg(L, 4)),
                             numberArg(L, 5), numberArg(L, 6, 2), numberArg(L, 7)));
}

int lua_ZRNParallaxNode::luaMoveBy(lua_State* L) {
    return pushAction(L, MoveBy(Point(numberArg(L, 1), numberArg(L, 2)), numberArg(L, 3)));
}

int lua_ZRNParallaxNode::luaGuideScene(lua_State* L) {
    lua_pushboolean(L, GuideScene(actionsArg(L, 1)));
    return 1;
}

int lua_ZRNParallaxNode::luaGuideSceneDynamic(lua_State* L) {
    lua_pushboolean(L, GuideSceneDynamic(actionsArg(L, 1)));
    return 1;
}

int lua_ZRNParallaxNode::luaPreGuideScene(lua_State* L) {
    // Scripts should call this before they build the steps, because each step is planned from the
    // record it resets. Without an argument it is not forced and can answer false.
    lua_pushboolean(L, PreGuideScene(lua_toboolean(L, 1)));
    return 1;
}

int lua_ZRNParallaxNode::luaPreGuideSceneDynamic(lua_State* L) {
    lua_pushboolean(L, PreGuideSceneDynamic(lua_toboolean(L, 1)));
    return 1;
}

int lua_ZRNParallaxNode::luaIsGuideScene(lua_State* L) {
    lua_pushboolean(L, IsGuideScene());
    return 1;
}

int lua_ZRNParallaxNode::luaIsGuideSceneDynamic(lua_State* L) {
    lua_pushboolean(L, IsGuideSceneDynamic());
    return 1;
}

int lua_ZRNParallaxNode::luaSpeedGuideScene(lua_State* L) {
    SpeedGuideScene(numberArg(L, 1, 1));
    return 0;
}

int lua_ZRNParallaxNode::luaSpeedGuideSceneDynamic(lua_State* L) {
    SpeedGuideSceneDynamic(numberArg(L, 1, 1));
    return 0;
}

int lua_ZRNParallaxNode::luaStopGuideScene(lua_State* L) {
    // Without an argument the tour is run to its end, not cut off.
    StopGuideScene(lua_toboolean(L, 1));
    return 0;
}

int lua_ZRNParallaxNode::luaStopGuideSceneDynamic(lua_State*) {
    StopGuideSceneDynamic();
    return 0;
}

int lua_ZRNParallaxNode::luaScaleSceneTo(lua_State* L) {
    lua_pushboolean(L, ScaleSceneTo(numberArg(L, 1, 1), numberArg(L, 2)));
    return 1;
}
