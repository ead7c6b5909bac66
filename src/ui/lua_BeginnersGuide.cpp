/*
 * Draws the beginners' guide over the running scene: a highlight with a round hole around a target
 * node, a prompt box on a node and a battle message. Scripts reach it through the KGuide_ globals
 * that init registers. The overlay is built on the first SetHighlight, then hidden, shown and
 * moved between scenes rather than rebuilt. CleanAll drops it, after which the next call builds a
 * new one. All state is static, so there is one overlay and one prompt box at a time.
 */
#include "src/ui/lua_BeginnersGuide.h"

#include "engine/actions/RepeatForever.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/Label.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/sprite/Animate.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/ui/HXBlockTouchLayer.h"

#include <cmath>
#include <vector>

using engine::Node;
using engine::Point;

// Each of these slots is null or owns one reference, and is changed only through hold. The first
// five are filled together by buildOverlay and cleared together by CleanAll, so SetHighlight tests
// the clip node before using the stencil, frame and finger; the mask is tested separately.
HXBlockTouchLayer* lua_BeginnersGuide::m_pMaskLayer = nullptr;
engine::ClippingNode* lua_BeginnersGuide::m_pClipNode = nullptr;
Node* lua_BeginnersGuide::m_pS9Stencil = nullptr;
Node* lua_BeginnersGuide::m_pS9Frame = nullptr;
engine::Sprite* lua_BeginnersGuide::m_pFinger = nullptr;
Node* lua_BeginnersGuide::m_pS9PromptBox = nullptr;

namespace {

constexpr float kHoleRadius = 57.0f;
constexpr int kOverlayZ = 3000;
constexpr int kFrameZ = 3001;
constexpr int kPromptZ = 3002;
const char* const kFingerFrames[] = {"png/guide/ui_shouzhi03.png", "png/guide/ui_shouzhi04.png"};

// The outline of the hole, made once for the process.
const std::vector<Point>& circle() {
    static const std::vector<Point> points = [] {
        std::vector<Point> out(100);
        // The step is a hundredth of a full turn: point 0 is (57, 0) and point 25, a quarter turn
        // on, is about (0, 57). Point 99 stops one step short of the start, so no point is
        // doubled.
        for (int i = 0; i < 100; ++i)
            out[i] = Point(kHoleRadius * std::cos(static_cast<float>(i) * 0.06283186f),
                           kHoleRadius * std::sin(static_cast<float>(i) * 0.06283186f));
        return out;
    }();
    return points;
}

// Keeps a reference in the slot (releasing what it held).
template <class T> void hold(T*& slot, T* node) {
    // Retaining before releasing matters when the slot already holds this node: the other order
    // could destroy it in between.
    if (node) node->retain();
    if (slot) slot->release();
    slot = node;
}

// Climbs to the topmost ancestor; a node without a parent gives null, which callers take as not
// being in a scene.
Node* rootOf(Node* node) {
    Node* root = node->getParent();
    while (root && root->getParent())
        root = root->getParent();
    return root;
}

// Moves a node under another parent, keeping it alive on the way.
void moveUnder(Node* node, Node* parent, int zOrder) {
    node->retain();
    // No cleanup is asked for, since the node carries on under its new parent.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    parent->addChild(node, zOrder);
    node->release();
}

Point worldCentre(Node* node) {
    const engine::Size size = node->getContentSize();
    const Point a = node->convertToWorldSpace(Point(0, 0));
    const Point b = node->convertToWorldSpace(Point(size.width, size.height));
    // The midpoint of two opposite corners stays the centre even when the node is scaled or
    // rotated: (100, 40) and (180, 100) give (140, 70).
    return (a + b) * 0.5f;
}

engine::SpriteFrame* fingerFrame(const char* name) {
    return engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

Node* nodeArg(lua_State* L, int index) {
    return dynamic_cast<Node*>(getLunarEngineObject(L, index));
}

float numberArg(lua_State* L, int index, float fallback) {
    // A missing or non-numeric argument gives the fallback instead of a script error.
    return lua_gettop(L) >= index && lua_isnumber(L, index) ? static_cast<float>(lua_tonumber(L, index))
                                                            : fallback;
}

int setHighlight(lua_State* L) {
    // Argument 3 is not read. Left-out arguments mean scale 1, no finger offset, finger width
    // factor 1, no rotation and z-order 0, which selects the default mode with the finger.
    lua_BeginnersGuide::SetHighlight(nodeArg(L, 1), numberArg(L, 2, 1), numberArg(L, 4, 0),
                                     numberArg(L, 5, 0), numberArg(L, 6, 1.0f), numberArg(L, 7, 0),
                                     static_cast<int>(numberArg(L, 8, 0)));
    return 0;
}

int removeHighlight(lua_State*) {
    lua_BeginnersGuide::RemoveHighlight();
    return 0;
}

int showPromptBox(lua_State* L) {
    lua_BeginnersGuide::ShowPromptBox(nodeArg(L, 1), numberArg(L, 2, 1));
    return 0;
}

int deletePromptBox(lua_State*) {
    lua_BeginnersGuide::DeletePromptBox();
    return 0;
}

// The battle message methods look up their node in this state, so both script entries set it
// before calling them.
lua_State* g_pMessageState = nullptr;

int showBattleMessage(lua_State* L) {
    g_pMessageState = L;
    const char* text = lua_tostring(L, 1);
    // A null text becomes an empty string, because a std::string must not be built from a null
    // pointer.
    lua_BeginnersGuide::ShowBattleMessage(text ? text : "", numberArg(L, 2, 0), numberArg(L, 3, 0));
    return 0;
}

int deleteBattleMessage(lua_State* L) {
    g_pMessageState = L;
    lua_BeginnersGuide::DeleteBattleMessage();
    return 0;
}

int cleanAll(lua_State*) {
    lua_BeginnersGuide::CleanAll();
    return 0;
}

} // namespace

void lua_BeginnersGuide::init(lua_State* L) {
    // A new main state: the overlay of the scripts before it goes.
    CleanAll();
    lua_register(L, "KGuide_SetHighlight", setHighlight);
    lua_register(L, "KGuide_RemoveHighlight", removeHighlight);
    lua_register(L, "KGuide_ShowPromptBox", showPromptBox);
    lua_register(L, "KGuide_DeletePromptBox", deletePromptBox);
    lua_register(L, "KGuide_ShowBattleMessage", showBattleMessage);
    lua_register(L, "KGuide_DeleteBattleMessage", deleteBattleMessage);
    lua_register(L, "KGuide_CleanAll", cleanAll);
}

// The frame and the prompt box: the "Tooltip" armature playing "Play"
// when its data is loaded, else an empty node that still takes the
// placement.
Node* lua_BeginnersGuide::createTooltip() {
    Node* tooltip = nullptr;
    if (engine::ArmatureDataManager::sharedArmatureDataManager()->getArmatureData("Tooltip")) {
        engine::Armature* armature = engine::Armature::create("Tooltip");
        if (armature && armature->getAnimation()) armature->getAnimation()->play("Play");
        tooltip = armature;
    }
    // This also covers an armature that could not be created, so callers can use the result
    // without a null test.
    if (!tooltip) tooltip = Node::create();
    tooltip->setAnchorPoint(Point(0.5f, 0.5f));
    return tooltip;
}

engine::Sprite* lua_BeginnersGuide::createFinger() {
    engine::Animation* animation = engine::Animation::create();
    for (const char* name : kFingerFrames) {
        if (engine::SpriteFrame* frame = fingerFrame(name))
            animation->addSpriteFrame(frame);
        else
            animation->addSpriteFrameWithFileName(name);
    }
    // Two frames of half a second each make a loop of one second.
    animation->setDelayPerUnit(0.5f);
    animation->setRestoreOriginalFrame(true);
    auto* finger = new engine::Sprite();
    if (engine::SpriteFrame* frame = fingerFrame(kFingerFrames[0]))
        finger->initWithSpriteFrame(frame);
    else
        finger->initWithFile(kFingerFrames[0]);
    finger->autorelease();
    if (!animation->getFrames().empty())
        finger->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    // The anchor is the top left corner, so the finger's position places that corner and rotation
    // turns around it.
    finger->setAnchorPoint(Point(0, 1));
    return finger;
}

void lua_BeginnersGuide::buildOverlay() {
    // May run only while the slots are empty, that is on first use or after CleanAll.
    if (m_pS9Stencil || m_pMaskLayer) ENGINE_ASSERT(false, "");
    engine::ClippingNode* clip = engine::ClippingNode::create();
    // Inverted, the clip node shows its content outside the stencil, which leaves the circle as
    // the hole in the mask.
    clip->setInverted(true);
    hold(m_pClipNode, clip);
    hold(m_pMaskLayer, HXBlockTouchLayer::create(engine::Color4B{0, 0, 0, 0}));
    if (m_pMaskLayer) clip->addChild(m_pMaskLayer);
    engine::DrawNode* stencil = engine::DrawNode::create();
    stencil->drawPolygon(circle().data(), static_cast<unsigned>(circle().size()), engine::Color4F(1, 1, 1, 1),
                         0, engine::Color4F(0, 0, 0, 0));
    // The cast makes both arguments name the same pointer type, which hold needs to deduce its
    // template parameter.
    hold(m_pS9Stencil, static_cast<Node*>(stencil));
    clip->setStencil(stencil);
    hold(m_pS9Frame, createTooltip());
    hold(m_pFinger, createFinger());
    // As a child of the frame, the finger moves, scales and hides with it. The frame and the clip
    // node get their own parent later, in SetHighlight.
    m_pS9Frame->addChild(m_pFinger);
}

void lua_BeginnersGuide::calculatePosForHightlight(Node* node) {
    const Point centre = worldCentre(node);
    if (!m_pClipNode->isVisible()) return;
    // The world centre is used unconverted, so this relies on the clip node and the root sharing
    // world coordinates.
    m_pS9Stencil->setPosition(centre);
    m_pS9Frame->setPosition(centre);
}

void lua_BeginnersGuide::SetHighlight(Node* node, float scale, float fingerX, float fingerY,
                                      float fingerScaleX, float rotation, int zOrder) {
    if (!node) {
        engine::log("error: SetHighlight pTargetNode is Null");
        return;
    }
    Node* root = rootOf(node);
    if (!root) return;
    if (m_pClipNode && m_pS9Frame) {
        // Must come before calculatePosForHightlight, which leaves the positions alone while the
        // clip node is hidden, as it is after RemoveHighlight.
        m_pClipNode->setVisible(true);
        m_pS9Frame->setVisible(true);
    }
    if (!m_pClipNode) buildOverlay();
    calculatePosForHightlight(node);
    const Point hole = m_pClipNode->convertToWorldSpace(m_pS9Stencil->getPosition());
    // The touch radius follows the scale given to the stencil below, so the open area matches the
    // drawn hole: scale 2 gives 114.
    if (m_pMaskLayer) m_pMaskLayer->setTouchRange(hole, kHoleRadius * scale);
    m_pS9Frame->setScale(scale);
    m_pS9Stencil->setScale(scale);
    // A non-zero z-order selects a highlight without the finger, with pass-through switched on and
    // the clip node at the caller's depth. Zero selects the finger, pass-through off and the
    // default depth.
    if (zOrder != 0) {
        m_pFinger->setVisible(false);
        if (m_pMaskLayer) m_pMaskLayer->setPassThrough(true);
        if (m_pClipNode->getParent()) m_pClipNode->getParent()->reorderChild(m_pClipNode, zOrder);
        m_pClipNode->setZOrder(zOrder);
    } else {
        m_pFinger->setVisible(true);
        // Undoes the pause made by RemoveHighlight; without it the finger would reappear frozen.
        m_pFinger->resumeSchedulerAndActions();
        m_pFinger->setPosition(Point(fingerX, fingerY));
        // The finger inherits the frame's scale, so dividing by it keeps the drawn size constant:
        // with scale 2 and factor -1 it gets -0.5 across and 0.5 down, and shows at -1 and 1. A
        // zero scale is left out of the division.
        m_pFinger->setScaleX(scale != 0 ? fingerScaleX / scale : fingerScaleX);
        m_pFinger->setScaleY(scale != 0 ? 1 / scale : 1);
        m_pFinger->setRotation(rotation);
        if (m_pMaskLayer) m_pMaskLayer->setPassThrough(false);
        if (m_pClipNode->getZOrder() != kOverlayZ) {
            if (m_pClipNode->getParent()) m_pClipNode->getParent()->reorderChild(m_pClipNode, kOverlayZ);
            m_pClipNode->setZOrder(kOverlayZ);
        }
        // The move below would otherwise add the clip node at depth 0.
        zOrder = kOverlayZ;
    }
    // True on the first call, when the clip node has no parent, and when the target belongs to
    // another scene. The frame moves along with it, so testing one of the two is enough.
    if (m_pClipNode->getParent() != root) {
        moveUnder(m_pClipNode, root, zOrder);
        moveUnder(m_pS9Frame, root, kFrameZ);
    }
}

void lua_BeginnersGuide::RemoveHighlight() {
    // The nodes are hidden, not released, so that the next SetHighlight can reuse them.
    if (m_pClipNode) m_pClipNode->setVisible(false);
    if (m_pS9Frame) m_pS9Frame->setVisible(false);
    if (m_pFinger) m_pFinger->pauseSchedulerAndActions();
}

void lua_BeginnersGuide::ShowPromptBox(Node* node, float scale) {
    if (!node) {
        ENGINE_ASSERT(false, "");
        return;
    }
    if (!rootOf(node)) return;
    if (m_pS9PromptBox) m_pS9PromptBox->setVisible(true);
    const Point centre = worldCentre(node);
    if (!m_pS9PromptBox) {
        hold(m_pS9PromptBox, createTooltip());
        node->addChild(m_pS9PromptBox, kPromptZ);
    }
    // The position is in the target's own space, so it holds even though the box may move under
    // the target only afterwards. For an unscaled or scaled node of 80 by 60 it comes to (40, 30).
    m_pS9PromptBox->setPosition(node->convertToNodeSpace(centre));
    m_pS9PromptBox->setScale(scale);
    if (m_pS9PromptBox->getParent() != node) moveUnder(m_pS9PromptBox, node, kPromptZ);
}

void lua_BeginnersGuide::DeletePromptBox() {
    if (m_pS9PromptBox) m_pS9PromptBox->setVisible(false);
}

void lua_BeginnersGuide::ShowBattleMessage(const std::string& text, float xRate, float yRate) {
    Node* message = getLunarObjectFromGlobal<Node>(g_pMessageState, "snsBattleStartText");
    if (!message) return;
    message->setVisible(true);
    const engine::Size win = engine::Director::sharedDirector()->getWinSize();
    // The rates are fractions of the window: 0.5 and 0.25 of 960 by 640 give (480, 160), which is
    // then converted because a position is relative to the parent.
    const Point at(xRate * win.width, yRate * win.height);
    message->setPosition(message->getParent() ? message->getParent()->convertToNodeSpace(at) : at);
    // Only a child with tag 0 that is a Label gets the text; otherwise the message shows with the
    // text it had.
    if (auto* label = dynamic_cast<engine::Label*>(message->getChildByTag(0))) label->setString(text);
}

void lua_BeginnersGuide::DeleteBattleMessage() {
    Node* message = getLunarObjectFromGlobal<Node>(g_pMessageState, "snsBattleStartText");
    if (!message) {
        ENGINE_ASSERT(false, "");
        return;
    }
    message->setVisible(false);
}

void lua_BeginnersGuide::CleanAll() {
    // Passing null releases what a slot holds and clears it, and does nothing on an empty slot, so
    // repeated calls are harmless. The typed nulls are needed because a bare nullptr gives the
    // template no type to deduce.
    hold(m_pS9PromptBox, static_cast<Node*>(nullptr));
    hold(m_pMaskLayer, static_cast<HXBlockTouchLayer*>(nullptr));
    hold(m_pClipNode, static_cast<engine::ClippingNode*>(nullptr));
    hold(m_pS9Stencil, static_cast<Node*>(nullptr));
    hold(m_pS9Frame, static_cast<Node*>(nullptr));
    hold(m_pFinger, static_cast<engine::Sprite*>(nullptr));
}
