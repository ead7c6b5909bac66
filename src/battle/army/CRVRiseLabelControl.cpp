/*
 * Shows floating combat text by taking a label from a pool, or making one, placing it over a map
 * point and running one of four motions on it. Each motion ends in finishCallback, which puts the
 * node back into its pool for the next request. A wrapped number runs the same motions on a
 * container instead, so the pictures added to it move and fade with the number. Controls are
 * registered by type in a static map that holds a reference until purge. They also share one
 * relative node: setRelativeNode records where each registered control stands in that node's
 * space, and update turns the record back into a position as the node moves.
 */
#include "src/battle/army/CRVRiseLabelControl.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"

#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/scene/ColorNode.h"
#include "engine/sprite/Sprite.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using engine::Node;
using engine::Point;

std::map<int, CRVRiseLabelControl*> CRVRiseLabelControl::m_mapLabelControl;
engine::Node* CRVRiseLabelControl::m_pRelativeNode = nullptr;

namespace {

// The map has to exist before a control is constructed, because m_fScale is computed from this
// width once and not refreshed. The motions ask again at each start.
engine::Size tileSize() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize() : engine::Size();
}

// (BF_rand mod n) * 0.01 - half: the spread of a motion's offsets.
float spread(int n, float half) {
    // spread(41, 0.2f) gives -0.20 to 0.20 in steps of 0.01, and spread(21, 0.1f) gives -0.10 to
    // 0.10. A call takes one number from the battle generator, so adding, dropping or reordering
    // calls shifts what later draws return in a replay.
    return static_cast<float>(BF_rand() % n) * 0.01f - half;
}

engine::ColorNode* colourOf(Node* node) {
    return dynamic_cast<engine::ColorNode*>(node);
}

} // namespace

// The scale is relative to a tile 100 wide: with a tile width of 128 and a scale of 0.5 the labels
// get 0.64.
CRVRiseLabelControl::CRVRiseLabelControl(const std::string& fontName, float scale)
    : m_sFontFile("fonts/" + fontName), m_fScale(tileSize().width / 100.0f * scale) {}

CRVRiseLabelControl::~CRVRiseLabelControl() {
    clear();
}

CRVRiseLabelControl* CRVRiseLabelControl::create(const std::string& fontName, float scale) {
    auto* control = new CRVRiseLabelControl(fontName, scale);
    control->init();
    control->autorelease();
    // The pool is empty here, so get makes a label, and poolLabel's retain keeps it beyond the
    // autorelease. Without the font the pool simply stays empty.
    if (engine::BitmapFontLabel* first = control->get("0")) control->poolLabel(first);
    return control;
}

// The font and scale count only when the type is first made; a registered control comes back with
// the ones it already has.
CRVRiseLabelControl* CRVRiseLabelControl::create(int type, const std::string& fontName, float scale) {
    auto found = m_mapLabelControl.find(type);
    if (found != m_mapLabelControl.end() && found->second) {
        CRVRiseLabelControl* control = found->second;
        control->removeAllChildrenWithCleanup(true);
        control->removeFromParentAndCleanup(true);
        return control;
    }
    CRVRiseLabelControl* control = create(fontName, scale);
    // This reference belongs to the registry and is given back in purge; the one from construction
    // is already autoreleased.
    control->retain();
    m_mapLabelControl[type] = control;
    return control;
}

CRVRiseLabelControl* CRVRiseLabelControl::node(int type) {
    auto found = m_mapLabelControl.find(type);
    return found == m_mapLabelControl.end() ? nullptr : found->second;
}

void CRVRiseLabelControl::purge() {
    while (!m_mapLabelControl.empty()) {
        CRVRiseLabelControl* control = m_mapLabelControl.begin()->second;
        // The entry goes before the release, so the map never holds a control that may just have
        // been destroyed, and no iterator is kept across the call.
        m_mapLabelControl.erase(m_mapLabelControl.begin());
        if (control) control->release();
    }
}

void CRVRiseLabelControl::setRelativeNode(engine::Node* node) {
    // Retaining the new node before releasing the old one keeps it alive when the same node is set
    // again.
    if (node) node->retain();
    if (m_pRelativeNode) m_pRelativeNode->release();
    m_pRelativeNode = node;
    if (!node) return;
    for (auto& [type, control] : m_mapLabelControl) {
        if (!control) continue;
        Node* parent = control->getParent();
        ENGINE_ASSERT(parent, "rise label must had parent");
        if (!parent) continue;
        // Only controls registered and parented at this moment get their start point, so the node
        // has to be set after they are added to the scene.
        control->m_startPoint = node->convertToNodeSpace(parent->convertToWorldSpace(control->getPosition()));
    }
}

void CRVRiseLabelControl::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void CRVRiseLabelControl::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// The inverse of the conversion in setRelativeNode: the stored point goes from the relative node
// through world space into the parent's. Labels in flight are children, so they are carried along.
void CRVRiseLabelControl::update(float) {
    Node* parent = getParent();
    if (!m_pRelativeNode || !parent) return;
    setPosition(parent->convertToNodeSpace(m_pRelativeNode->convertToWorldSpace(m_startPoint)));
}

std::string CRVRiseLabelControl::getContent(int number, const RiseParam* request) {
    char text[64];
    // The sign is dropped, so -35 with the prefix "+" reads "+35". Widening first matters for the
    // smallest int, whose magnitude does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(number));
    if (request && !request->prefix.empty())
        std::snprintf(text, sizeof text, "%s%lld", request->prefix.c_str(), magnitude);
    else
        std::snprintf(text, sizeof text, "%lld", magnitude);
    return text;
}

// A pooled label still carries its last text, so callers set the string themselves. The tag given
// to a new label stays with it and is how finishCallback tells a bare label from a wrap.
engine::BitmapFontLabel* CRVRiseLabelControl::get(const std::string& text) {
    if (m_labelPool.empty()) {
        engine::BitmapFontLabel* label = engine::BitmapFontLabel::create(text, m_sFontFile);
        if (label) label->setTag(kLabelTag);
        return label;
    }
    engine::BitmapFontLabel* label = m_labelPool.front();
    m_labelPool.pop_front();
    // The pool's reference passes to the autorelease pool, so the caller has to add the label to a
    // parent before that is drained.
    label->autorelease();
    return label;
}

// The retain must come before the label leaves its parent, whose reference may be the last.
// Opacity and scale are reset because a motion ends faded out and often shrunk.
void CRVRiseLabelControl::poolLabel(engine::BitmapFontLabel* label) {
    label->retain();
    label->setOpacity(255);
    label->setScale(1);
    m_labelPool.push_back(label);
}

size_t CRVRiseLabelControl::pooledDecorations(const std::string& name) const {
    auto found = m_decoratePool.find(name);
    return found == m_decoratePool.end() ? 0 : found->second.size();
}

engine::Node* CRVRiseLabelControl::getDecorate(const std::string& name) {
    std::deque<Node*>& pool = m_decoratePool[name];
    Node* decorate = nullptr;
    if (!pool.empty()) {
        decorate = pool.front();
        pool.pop_front();
        decorate->autorelease();
    } else if (name == kWrapName) {
        decorate = engine::ColorNode::create();
        decorate->setTag(kWrapTag);
    } else {
        decorate = engine::Sprite::create(name);
        if (!decorate) return nullptr;
        decorate->setTag(kDecorateTag);
    }
    // The string tag is the key under which finishCallback files the node again, so it must equal
    // the name used for the lookup here.
    decorate->setStringTag(name);
    return decorate;
}

// Only idle nodes are in the pools; labels still in flight belong to their parents and are not
// touched.
void CRVRiseLabelControl::clear() {
    for (engine::BitmapFontLabel* label : m_labelPool)
        label->release();
    m_labelPool.clear();
    for (auto& [name, pool] : m_decoratePool) {
        for (Node* decorate : pool)
            decorate->release();
    }
    m_decoratePool.clear();
}

// A request of a kind outside the four motions is refused before a label
// is taken: such a label would never finish, and so never return to the
// pool.
bool CRVRiseLabelControl::isKnownKind(const RiseParam* request) {
    const int kind = request ? request->kind : RiseParam::kJump;
    const bool known = kind >= RiseParam::kJump && kind <= RiseParam::kStraight;
    if (!known) engine::log("rise label: unknown motion kind %d refused", kind);
    return known;
}

void CRVRiseLabelControl::add(const std::string& text, const Point& mapPoint, int direction,
                              const RiseParam* request) {
    if (!isKnownKind(request)) return;
    engine::BitmapFontLabel* label = get(text);
    if (!label) return;
    label->setString(text);
    addChild(label);
    riseAction(label, mapPoint, direction, request);
}

void CRVRiseLabelControl::add(int number, const Point& mapPoint, int direction, const RiseParam* request) {
    add(getContent(number, request), mapPoint, direction, request);
}

// The index holds only until the control's children change, for instance when an earlier label
// finishes, so decorations should be inserted right after this call.
int CRVRiseLabelControl::addInWrap(int number, const Point& mapPoint, int direction,
                                   const RiseParam* request) {
    if (!isKnownKind(request)) return -1;
    const std::string text = getContent(number, request);
    engine::BitmapFontLabel* label = get(text);
    if (!label) return -1;
    label->setString(text);
    Node* wrap = getDecorate(kWrapName);
    wrap->addChild(label);
    // The wrap takes the number's size because insertDecorate lays pictures out from it, and its
    // centred anchor makes the motions scale it about the middle.
    wrap->setContentSize(label->getContentSize());
    wrap->setAnchorPoint(Point(0.5f, 0.5f));
    // The motions fade the wrap alone; cascading is what carries that opacity down to the number.
    if (auto* colour = colourOf(wrap)) colour->setCascadeOpacityEnabled(true);
    label->setScale(1);
    label->setPosition(wrap->getAnchorPointInPoints());
    label->setCascadeOpacityEnabled(true);
    addChild(wrap);
    riseAction(wrap, mapPoint, direction, request);
    // The index is searched for, so it does not depend on where addChild puts the wrap.
    const std::vector<Node*>& children = getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == wrap) return static_cast<int>(i);
    }
    return -1;
}

int CRVRiseLabelControl::insertDecorate(int index, const std::string& fileName, const Point& rel, float scale,
                                        int zOrder) {
    const std::vector<Node*>& children = getChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return -1;
    Node* wrap = children[static_cast<size_t>(index)];
    Node* decorate = getDecorate("fonts/" + fileName);
    if (!decorate) return -1;
    wrap->addChild(decorate, zOrder);
    if (auto* colour = colourOf(decorate)) colour->setCascadeOpacityEnabled(true);
    decorate->setScale(scale);
    const engine::Size w = wrap->getContentSize();
    // Measured after setScale, so the scaled size of the picture enters the layout.
    const engine::Size b = decorate->boundingBox().size;
    // With a wrap 40 wide, a picture 20 wide and rel.x 1, the centre lands at 20 + 30 = 50, so the
    // picture's left edge touches the number's right edge at 40. A rel of 0 centres it on the
    // number.
    decorate->setPosition(w.width * 0.5f + (w.width + b.width) * 0.5f * rel.x,
                          w.height * 0.5f + (w.height + b.height) * 0.5f * rel.y);
    return -1;
}

void CRVRiseLabelControl::riseAction(Node* node, const Point& mapPoint, int direction,
                                     const RiseParam* request) {
    Point point = mapPoint;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) point = map->convertToWorldSpace(mapPoint);
    node->setPosition(convertToNodeSpace(point));
    // Declared outside the choice below because r may refer to it until the motion is built. The
    // motions copy the values they need, so the request may end with the call.
    const RiseParam defaults;
    const RiseParam& r = request ? *request : defaults;
    switch (r.kind) {
    case RiseParam::kJump:
        runJump(node, direction, r);
        break;
    case RiseParam::kExclaim:
        runExclaim(node, r);
        break;
    case RiseParam::kWave:
        runWave(node, r);
        break;
    case RiseParam::kStraight:
        runStraight(node, r);
        break;
    default:
        break;
    }
}

namespace {

float requestScale(const RiseParam& r) {
    return r.scale > 0 ? r.scale : 1.0f;
}

float orDefault(float value, float fallback) {
    return value > 0 ? value : fallback;
}

// The fade fills the last f seconds of t: 0.85 and 0.2 wait 0.65 seconds, then fade for 0.2. So f
// must not exceed t.
engine::FiniteTimeAction* fadeAfter(float t, float f) {
    return engine::Sequence::create({engine::DelayTime::create(t - f), engine::FadeOut::create(f)});
}

} // namespace

void CRVRiseLabelControl::runJump(Node* node, int direction, const RiseParam& r) {
    const engine::Size tile = tileSize();
    const float level = static_cast<float>(r.level);
    const float t = orDefault(r.time, 0.85f) + level * 0.05f;
    const float f = orDefault(r.fadeTime, 0.2f);
    const float e = m_fScale * requestScale(r);
    node->setScale(e * 0.2f);
    // The three draws stand in separate statements, which fixes their order: sideways, vertical,
    // height.
    const float vx = (0.4f + level * 0.3f) * static_cast<float>(-direction) + spread(41, 0.2f);
    const float vy = -0.5f + spread(21, 0.1f);
    const Point v(vx * tile.width, vy * tile.height);
    const float h = (0.8f + level * 0.5f + spread(41, 0.2f)) * tile.height;
    auto* jump = engine::EaseOut::create(engine::JumpBy::create(t, v, h, 1), 1.5f);
    // The steps add up to 1.05 t, so this outlasts the jump and the fade and decides when the
    // label is returned; by then it is already invisible.
    auto* scale =
        engine::Sequence::create({engine::ScaleTo::create(0.3f * t, e), engine::DelayTime::create(0.5f * t),
                                  engine::ScaleTo::create(0.25f * t, 0.6f * e)});
    auto* together = engine::Spawn::create({jump, scale, fadeAfter(t, f)});
    // The callback follows the whole spawn, because a node pooled earlier could be handed out
    // again with actions still running on it.
    node->runAction(engine::Sequence::create(
        {together, engine::CallFuncN::create([this](Node* n) { finishCallback(n); })}));
}

void CRVRiseLabelControl::runExclaim(Node* node, const RiseParam& r) {
    const engine::Size tile = tileSize();
    node->setScale(m_fScale * requestScale(r));
    const float t = orDefault(r.time, 1.0f);
    const float f = orDefault(r.fadeTime, 0.2f);
    // The rise stops when the fade begins: by default 0.8 seconds upwards, then 0.2 fading in
    // place. This motion draws no random numbers.
    auto* rise = engine::EaseIn::create(engine::MoveBy::create(t - f, Point(0, 0.3f * tile.height)), 1.5f);
    auto* together = engine::Spawn::create({rise, fadeAfter(t, f)});
    node->runAction(engine::Sequence::create(
        {together, engine::CallFuncN::create([this](Node* n) { finishCallback(n); })}));
}

void CRVRiseLabelControl::runWave(Node* node, const RiseParam& r) {
    const engine::Size tile = tileSize();
    const float k = requestScale(r);
    node->setScale(m_fScale * k * 0.2f);
    const float t = orDefault(r.time, 1.3f);
    const float f = orDefault(r.fadeTime, 0.3f);
    const float d = t - 0.1f;
    // The default 1.3 seconds leave d = 1.2, and (1.2 - 0.16) / 0.32 = 3.25 rounds up to 4 pulses.
    // They take 1.28 seconds, so the scaling slightly outlasts the fade.
    const int pulses = static_cast<int>(std::ceil((d - 0.16f) / 0.32f));
    const float vx = tile.width * spread(41, 0.2f);
    const float vy = 0.4f * tile.height + tile.height * spread(21, 0.1f);
    auto* move =
        engine::Sequence::create({engine::EaseIn::create(engine::MoveBy::create(0.1f, Point(vx, vy)), 1.5f),
                                  engine::MoveBy::create(d, Point(0, 0.15f * tile.height))});
    std::vector<engine::FiniteTimeAction*> scales{engine::ScaleTo::create(0.1f, m_fScale * k)};
    // A time of about 0.26 seconds or less leaves no room for a pulse, and the check keeps a
    // negative count out of the unsigned cast.
    if (pulses > 0) {
        // One pulse multiplies the scale by 1.1 * 0.8 = 0.88, so the label shrinks as it throbs,
        // to about 0.6 of its size after four.
        auto* pulse = engine::EaseIn::create(engine::Sequence::create({engine::ScaleBy::create(0.16f, 1.1f),
                                                                       engine::ScaleBy::create(0.16f, 0.8f)}),
                                             1.1f);
        scales.push_back(engine::Repeat::create(pulse, static_cast<unsigned>(pulses)));
    }
    auto* together = engine::Spawn::create({move, engine::Sequence::create(scales), fadeAfter(t, f)});
    node->runAction(engine::Sequence::create(
        {together, engine::CallFuncN::create([this](Node* n) { finishCallback(n); })}));
}

void CRVRiseLabelControl::runStraight(Node* node, const RiseParam& r) {
    const engine::Size tile = tileSize();
    const float t = orDefault(r.time, 1.0f);
    const float e = m_fScale * requestScale(r);
    if (auto* colour = colourOf(node)) colour->setOpacity(0);
    node->setScale(e * 0.2f);
    auto* fades =
        engine::Sequence::create({engine::FadeIn::create(0.15f * t), engine::DelayTime::create(0.65f * t),
                                  engine::FadeOut::create(0.2f * t),
                                  engine::CallFuncN::create([this](Node* n) { finishCallback(n); })});
    auto* grow = engine::EaseBackOut::create(engine::ScaleTo::create(0.2f * t, e));
    auto* rise = engine::EaseInOut::create(engine::MoveBy::create(t, Point(0, 0.4f * tile.height)), 0.8f);
    node->runAction(engine::Spawn::create({fades, grow, rise}));
}

void CRVRiseLabelControl::finishCallback(Node* node) {
    if (node->getTag() == kLabelTag) {
        if (auto* label = dynamic_cast<engine::BitmapFontLabel*>(node)) {
            poolLabel(label);
            // No cleanup is asked for, since this call comes from an action of the label itself.
            label->removeFromParentAndCleanup(false);
        }
        return;
    }
    // A wrap: its label and decorations go back to their pools, then the
    // wrap itself.
    for (Node* child : std::vector<Node*>(node->getChildren())) {
        if (auto* label = dynamic_cast<engine::BitmapFontLabel*>(child)) {
            poolLabel(label);
        } else {
            child->retain();
            m_decoratePool[child->getStringTag()].push_back(child);
        }
    }
    // The children were retained above, so they survive this, and the wrap enters its pool empty.
    node->removeAllChildrenWithCleanup(false);
    node->retain();
    m_decoratePool[node->getStringTag()].push_back(node);
    node->removeFromParentAndCleanup(false);
}
