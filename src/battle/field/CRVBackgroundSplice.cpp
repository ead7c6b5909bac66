/*
 * Recycles scenery pieces along each layer as the army's x changes. initWithParent collects the
 * pieces and sets up one entry per layer in the vectors; checkSplice, at most once per interval,
 * lets spliceLayer compare x with the distance the layer has already used up. When a piece is due,
 * movePiece takes its node out of the parallax parent and adds it again at the new place. The
 * pieces must be collected before checkSplice has layers to work on, and collected again if their
 * nodes are replaced, since the elements hold plain pointers to them.
 */
#include "src/battle/field/CRVBackgroundSplice.h"

#include "src/battle/field/lua_RVBattleField.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/scene/ParallaxNode.h"

#include <cstdio>

namespace {

constexpr int kTimedDefenceChapter = 3;

engine::Node* childWithStringTag(engine::Node* parent, const std::string& tag) {
    for (engine::Node* child : parent->getChildren())
        if (child->getStringTag() == tag) return child;
    return nullptr;
}

// A piece's place within its layer: its parallax offset when it is a
// parallax child (the node's own x also holds the parallax shift), else its x.
float pieceX(engine::Node* node) {
    if (auto* parallax = engine::ParallaxNode::asParallaxNode(node->getParent())) {
        return parallax->getChildOffset(node).x;
    }
    return node->getPositionX();
}

} // namespace

CRVBackgroundSplice* CRVBackgroundSplice::s_pShare = nullptr;

CRVBackgroundSplice::CRVSpliceElement* CRVBackgroundSplice::CRVSpliceElement::create() {
    auto* element = new CRVSpliceElement();
    element->autorelease();
    return element;
}

CRVBackgroundSplice::~CRVBackgroundSplice() {
    clear();
}

CRVBackgroundSplice* CRVBackgroundSplice::share() {
    if (!s_pShare) s_pShare = new CRVBackgroundSplice();
    return s_pShare;
}

void CRVBackgroundSplice::purge() {
    delete s_pShare;
    s_pShare = nullptr;
}

// The release balances the retain in initWithParent, so it must come before the map forgets the
// arrays. The clock is left running: the time of the last check carries over to the next set of
// pieces.
void CRVBackgroundSplice::clear() {
    for (auto& [layer, pieces] : m_mapLayers) {
        pieces->removeAllObjects();
        pieces->release();
    }
    m_mapLayers.clear();
    m_vecOffsets.clear();
    m_vecCurrent.clear();
    m_vecConsumed.clear();
    m_nLayerCount = 0;
}

// Without a shared field the parent is null, and initWithParent then leaves no layers, so later
// checks do nothing.
void CRVBackgroundSplice::init() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* parent = field ? field->getParent() : nullptr;
    initWithParent(parent, field && field->getChapterType() == kTimedDefenceChapter);
}

void CRVBackgroundSplice::initWithParent(engine::Node* parent, bool timedDefence) {
    clear();
    m_bTimedDefence = timedDefence;
    if (!parent) return;
    auto* parallax = engine::ParallaxNode::asParallaxNode(parent);
    char name[32];
    // Both numbers count up from 0 and stop at the first gap. With gb0_0, gb0_1 and gb1_0 there
    // are two layers; a gb3_0 without any gb2_0 is not found. This keeps layer numbers free of
    // holes, which lets them index the vectors below.
    for (int i = 0;; ++i) {
        engine::Array* pieces = nullptr;
        for (int j = 0;; ++j) {
            std::snprintf(name, sizeof name, "gb%d_%d", i, j);
            engine::Node* node = childWithStringTag(parent, name);
            if (!node) break;
            CRVSpliceElement* element = CRVSpliceElement::create();
            element->m_pNode = node;
            element->m_strName = name;
            element->m_nLayer = i;
            element->m_nIndex = j;
            element->m_fX = pieceX(node);
            // A layer with ratio 0.5 moves at half the army's pace, so its piece lasts twice its
            // width; span() divides by this. Outside a parallax node the ratio is 1.
            element->m_fRatio = parallax ? parallax->getChildRatio(node).x : 1.0f;
            element->m_fScaleX = node->getScaleX();
            element->m_fWidth = node->getContentSize().width;
            if (!pieces) {
                pieces = engine::Array::create();
                pieces->retain();
            }
            pieces->addObject(element);
        }
        if (!pieces) break;
        m_mapLayers[i] = pieces;
    }
    m_nLayerCount = static_cast<int>(m_mapLayers.size());
    m_vecCurrent.assign(m_nLayerCount, 0);
    m_vecConsumed.assign(m_nLayerCount, 0.0f);
    m_vecOffsets.assign(m_nLayerCount, kLookAhead);
}

engine::Array* CRVBackgroundSplice::getLayer(int layer) const {
    auto it = m_mapLayers.find(layer);
    return it == m_mapLayers.end() ? nullptr : it->second;
}

int CRVBackgroundSplice::getCurrentPiece(int layer) const {
    return layer >= 0 && layer < m_nLayerCount ? m_vecCurrent[layer] : 0;
}

float CRVBackgroundSplice::getConsumedDistance(int layer) const {
    return layer >= 0 && layer < m_nLayerCount ? m_vecConsumed[layer] : 0.0f;
}

void CRVBackgroundSplice::checkSplice(float dt, float x) {
    m_fLastX = x;
    m_fTime += dt;
    // With steps of 0.03 the seventh call, at 0.21, is the first to go on. The last x is stored
    // even by the calls that stop here.
    if (m_fTime - m_fLastCheckTime < kCheckInterval) return;
    m_fLastCheckTime = m_fTime;
    // Past this line a negative d needs a consumed distance above 0, so a layer cannot be wound
    // back beyond where it began.
    if (x < 0) return;
    for (int layer = 0; layer < m_nLayerCount; ++layer)
        spliceLayer(layer, x);
}

void CRVBackgroundSplice::spliceLayer(int layer, float x) {
    engine::Array* pieces = m_mapLayers[layer];
    const int n = static_cast<int>(pieces->count());
    if (n == 0) return;
    auto piece = [&](int index) { return static_cast<CRVSpliceElement*>(pieces->objectAtIndex(index)); };
    int& current = m_vecCurrent[layer];
    float& consumed = m_vecConsumed[layer];
    const int k = m_vecOffsets[layer];
    const float d = x - consumed;
    const float span = piece(current)->span();
    // Three pieces 1000 wide at 0, 1000 and 2000, with ratio 0.5 and scale 1, have a span of 2000.
    // At x 2001 with current 0, a is piece 2 and b is piece 0, which goes to 3000; current becomes
    // 1 and consumed 2000. One step is taken per check, so a long jump of x is caught up over
    // several checks.
    if (d > span) {
        CRVSpliceElement* a = piece((k + current) % n);
        CRVSpliceElement* b = piece((k + current + 1) % n);
        // A failed move leaves current and consumed as they were, so the two stay in step with the
        // pieces' real places.
        if (!movePiece(b, a->m_fX + a->m_fWidth)) return;
        current = (current + 1) % n;
        consumed += span;
    } else if (m_bTimedDefence && d < 0) {
        // The front piece is the one before the current piece in the ring:
        // it moves behind the current piece, which the army is leaving.
        const int previous = current == 0 ? n - 1 : current - 1;
        CRVSpliceElement* moved = piece(previous);
        if (!movePiece(moved, piece(current)->m_fX - moved->m_fWidth)) return;
        current = previous;
        // Takes back the span of the piece moved, the same amount the forward step added when it
        // left that piece. With current 1, consumed 2000 and x 1900, piece 0 returns before piece
        // 1 and consumed is 0 again.
        consumed -= moved->span();
    }
}

bool CRVBackgroundSplice::movePiece(CRVSpliceElement* piece, float x) {
    engine::Node* node = piece->m_pNode;
    auto* parallax = node ? engine::ParallaxNode::asParallaxNode(node->getParent()) : nullptr;
    if (!parallax) {
        ENGINE_ASSERT(false, "");
        return false;
    }
    // Both belong to the node's entry in the parallax parent, so they are read before the node is
    // removed.
    const engine::Point ratio = parallax->getChildRatio(node);
    const engine::Point offset = parallax->getChildOffset(node);
    // The element does not retain its node, so without this the removal could free it before it is
    // added again.
    node->retain();
    parallax->removeChild(node, false);
    node->setPosition(x, offset.y);
    // Kept as an offset within the layer, the same measure pieceX gives, because later moves place
    // other pieces relative to it.
    piece->m_fX = node->getPositionX();
    parallax->addChild(node, node->getZOrder(), ratio, node->getPosition());
    node->release();
    return true;
}
