/*
 * Places a bone in armature space and passes the step down the bone tree. update combines the rest
 * pose with the animated one, applies the parent's matrix, advances the display and then visits
 * the children, so a parent's placement has to be current before its children's.
 */
#include "engine/armature/Bone.h"

#include "engine/armature/Armature.h"

#include <algorithm>

namespace engine {

Bone* Bone::create(const std::string& name) {
    return createAutoreleased<Bone>(name);
}

Bone::Bone() = default;

Bone::~Bone() {
    // The display manager was built with this bone's address, so its displays go while the bone's
    // members still exist.
    m_displayManager.removeAllDisplays();
}

bool Bone::init(const std::string& name) {
    Node::init();
    m_sName = name;
    return true;
}

void Bone::setBoneData(const BoneData* data) {
    m_pBoneData = data;
    m_displayManager.removeAllDisplays();
    if (!data) return;
    for (const DisplayData& d : data->displays)
        m_displayManager.addDisplay(d, -1);
    m_displayManager.changeDisplayByIndex(0, true);
    // Reads the zOrder of the description stored above, so it has to follow that assignment.
    setTweenZOrder(0);
}

void Bone::setArmature(Armature* armature) {
    m_pArmature = armature;
}

void Bone::addChildBone(Bone* child) {
    if (!child || child == this) return;
    // A child listed twice would be updated twice per step.
    if (std::find(m_childBones.begin(), m_childBones.end(), child) != m_childBones.end()) return;
    m_childBones.push_back(child);
    child->m_pParentBone = this;
}

void Bone::removeChildBone(Bone* child) {
    auto it = std::find(m_childBones.begin(), m_childBones.end(), child);
    if (it == m_childBones.end()) return;
    m_childBones.erase(it);
    child->m_pParentBone = nullptr;
}

Armature* Bone::getChildArmature() const {
    // Null when nothing is shown or the display is of another kind.
    return dynamic_cast<Armature*>(m_displayManager.getCurrentDisplay());
}

void Bone::setTweenZOrder(int z) {
    m_nTweenZ = z;
    // A described z of 3 and a key frame z of -1 give 2.
    const int wanted = (m_pBoneData ? m_pBoneData->zOrder : 0) + z;
    if (wanted != getZOrder()) setZOrder(wanted);
}

void Bone::setNodeToArmatureTransform(const AffineTransform& t) {
    m_nodeToArmature = t;
    setTransformDirty();
}

void Bone::update(float dt) {
    const BaseData pose = (m_pBoneData ? m_pBoneData->rest : BaseData()).combined(m_tween);
    AffineTransform local = pose.toTransform();
    // Local placement first, then the parent's: with no rotation or scale, a bone at x 10 under a
    // parent at x 100 lands at 110.
    setNodeToArmatureTransform(m_pParentBone ? local.concat(m_pParentBone->m_nodeToArmature) : local);
    m_displayManager.update(dt);
    // Skipped children rely on a separate update call.
    for (Bone* child : m_childBones)
        if (!child->m_bUpdatedApart) child->update(dt);
}

void Bone::draw() {
    if (m_pArmature) m_pArmature->drawOwnDisplay(this);
}

} // namespace engine
