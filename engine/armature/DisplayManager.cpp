/*
 * Keeps the displays of one bone and shows at most one of them. Descriptions are stored as they
 * come; a node is built when its entry is first shown, then retained and reused by later switches.
 * Showing goes through changeDisplayByIndex, which sets the current index, node and kind, then
 * derives the skin transform and, for a sprite, the cached texture and quad. The nesting counters
 * are static, shared by all managers, so that the limits hold across nested builds.
 */
#include "engine/armature/DisplayManager.h"

#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/SpriteFrameCache.h"

namespace engine {

// Only the outermost scope refills the budget; scopes opened inside it, on whatever level, draw on
// what is left.
DisplayManager::BuildScope::BuildScope() {
    if (s_scopes++ == 0) s_budget = kMaxNestedArmatures;
}

DisplayManager::BuildScope::~BuildScope() {
    --s_scopes;
}

DisplayManager::~DisplayManager() {
    removeAllDisplays();
}

Node* DisplayManager::build(const DisplayData& data) {
    Node* node = nullptr;
    switch (data.type) {
    case DisplayType::Sprite: {
        SpriteFrame* frame = SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(data.name, true);
        node = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!node) log("armature display: no sprite frame %s", data.name.c_str());
        break;
    }
    case DisplayType::Armature: {
        BuildScope scope;
        // s_depth counts the armature builds in progress: 0 to 7 pass, so eight levels can nest,
        // and at 8 the display gets no node.
        if (s_depth >= kMaxNesting || s_budget <= 0) {
            log("armature display: %s nested too deep or too often", data.name.c_str());
            break;
        }
        --s_budget;
        // Raised just around create, so builds started inside it see one level more and later
        // siblings do not. The budget is not given back, so siblings share it.
        ++s_depth;
        Armature* child = Armature::create(data.name);
        --s_depth;
        if (child) child->setParentBone(m_pBone);
        node = child;
        break;
    }
    case DisplayType::Particle:
        node = ParticleSystem::create(data.name);
        if (!node) log("armature display: no particle system %s", data.name.c_str());
        break;
    case DisplayType::Box:
        node = Node::create();
        if (node) {
            node->setContentSize(data.boxSize);
            node->setVisible(false);
        }
        break;
    }
    // This reference is the manager's own; it is released when the entry is replaced or removed.
    if (node) node->retain();
    return node;
}

void DisplayManager::addDisplay(const DisplayData& data, int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_displays.size()) {
        index = static_cast<int>(m_displays.size());
        m_displays.push_back({data, nullptr});
    } else {
        Entry& e = m_displays[index];
        if (e.node) {
            // Something else may still retain the child after the release, so its link to this
            // bone is cut first.
            if (Armature* a = dynamic_cast<Armature*>(e.node)) a->setParentBone(nullptr);
            e.node->release();
        }
        e = {data, nullptr};
    }
    // m_pCurrent still points to the released node here, so the entry is shown anew; force is
    // needed because the index is the same. An appended entry cannot match, as m_currentIndex is
    // below the old size.
    if (index == m_currentIndex) changeDisplayByIndex(index, true);
}

void DisplayManager::removeDisplay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_displays.size()) return;
    // Hidden before the release below, so that m_pCurrent does not point to a dead node.
    if (index == m_currentIndex) changeDisplayByIndex(-1, true);
    Entry& e = m_displays[index];
    if (e.node) {
        if (Armature* a = dynamic_cast<Armature*>(e.node)) a->setParentBone(nullptr);
        e.node->release();
    }
    m_displays.erase(m_displays.begin() + index);
    // Entries behind the removed one move down: with 3 shown, removing 1 makes it 2, and the shown
    // node stays the same.
    if (m_currentIndex > index) --m_currentIndex;
}

void DisplayManager::removeAllDisplays() {
    m_pCurrent = nullptr;
    m_currentType = DisplayType::Box;
    m_pSpriteTexture = nullptr;
    m_currentIndex = -1;
    for (Entry& e : m_displays)
        if (e.node) {
            if (Armature* a = dynamic_cast<Armature*>(e.node)) a->setParentBone(nullptr);
            e.node->release();
        }
    m_displays.clear();
}

void DisplayManager::changeDisplayByIndex(int index, bool force) {
    if (index < 0 || static_cast<size_t>(index) >= m_displays.size()) index = -1;
    if (index == m_currentIndex && !force) return;
    m_currentIndex = index;
    if (index < 0) {
        m_pCurrent = nullptr;
        m_currentType = DisplayType::Box;
        m_pSpriteTexture = nullptr;
        m_skin = AffineTransform();
        return;
    }
    Entry& e = m_displays[index];
    // A failed build leaves the node null, so the next switch to this entry tries again.
    if (!e.node) e.node = build(e.data);
    m_pCurrent = e.node;
    m_currentType = e.data.type;
    updateSkin();
}

const DisplayData* DisplayManager::getCurrentDisplayData() const {
    return m_currentIndex < 0 ? nullptr : &m_displays[m_currentIndex].data;
}

// Needs a valid m_currentIndex. The pivot is a fraction of the sprite's size and is applied before
// the placement: a 100 by 40 sprite with pivot (0.5, 0.25) is first moved by (-50, -10).
void DisplayManager::updateSkin() {
    const DisplayData& data = m_displays[m_currentIndex].data;
    AffineTransform pivot;
    if (data.type == DisplayType::Sprite && m_pCurrent) {
        const Size& s = m_pCurrent->getContentSize();
        pivot.tx = -data.pivot.x * s.width;
        pivot.ty = -data.pivot.y * s.height;
    }
    m_skin = pivot.concat(data.transform.toTransform());
    refreshSprite();
}

void DisplayManager::refreshSprite() {
    // Cleared first, so a null texture tells that there is no sprite to draw; the quad keeps its
    // old value then.
    m_pSpriteTexture = nullptr;
    if (m_currentType != DisplayType::Sprite || !m_pCurrent) return;
    const Sprite* sprite = static_cast<const Sprite*>(m_pCurrent);
    m_pSpriteTexture = sprite->getTexture();
    // The skin placement is folded in: the quad is in the bone's space.
    m_spriteQuad = sprite->quadTransformedBy(m_skin);
}

Size DisplayManager::getContentSize() const {
    return m_pCurrent ? m_pCurrent->getContentSize() : Size();
}

Rect DisplayManager::getBoundingBox() const {
    if (!m_pCurrent) return RectZero;
    const AffineTransform toArmature = m_skin.concat(m_pBone->getNodeToArmatureTransform());
    if (const Armature* child = dynamic_cast<const Armature*>(m_pCurrent))
        return toArmature.applyRect(child->getBoundingBox());
    const Size s = m_pCurrent->getContentSize();
    return toArmature.applyRect(Rect(0, 0, s.width, s.height));
}

// The casts rely on m_currentType matching the class that build made. Hidden displays are not
// advanced here.
void DisplayManager::update(float dt) {
    if (!m_pCurrent) return;
    switch (m_currentType) {
    case DisplayType::Armature:
        static_cast<Armature*>(m_pCurrent)->update(dt);
        break;
    case DisplayType::Particle:
        static_cast<ParticleSystem*>(m_pCurrent)->update(dt);
        break;
    default:
        break;
    }
}

} // namespace engine
