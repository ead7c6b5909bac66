#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/armature/DisplayManager.h"
#include "engine/scene/Node.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Armature;

// One bone of an armature: a child node of its armature (drawn in z
// order), with a logical parent bone. Its placement is its rest pose
// combined with the pose the animation sets; its node-to-parent transform
// is its node-to-armature transform.
class Bone final : public Node {
public:
    static Bone* create(const std::string& name);
    Bone();
    ~Bone() override;
    bool init(const std::string& name);

    const std::string& getName() const { return m_sName; }
    // The bone's description (rest pose, displays); not owned, kept alive
    // by the armature. Adds the described displays and shows the first.
    void setBoneData(const BoneData* data);
    const BoneData* getBoneData() const { return m_pBoneData; }

    Armature* getArmature() const { return m_pArmature; }
    void setArmature(Armature* armature);
    Bone* getParentBone() const { return m_pParentBone; }
    const std::vector<Bone*>& getChildBones() const { return m_childBones; }
    void addChildBone(Bone* child);
    void removeChildBone(Bone* child);

    DisplayManager* getDisplayManager() { return &m_displayManager; }
    const DisplayManager* getDisplayManager() const { return &m_displayManager; }
    // The nested armature shown by this bone, or null.
    Armature* getChildArmature() const;
    void changeDisplayByIndex(int index, bool force) { m_displayManager.changeDisplayByIndex(index, force); }

    // --- pose, set by the animation ---
    const BaseData& getTweenData() const { return m_tween; }
    void setTweenData(const BaseData& pose) { m_tween = pose; }
    int getTweenZOrder() const { return m_nTweenZ; }
    // The z order is the described z plus the key frame's.
    void setTweenZOrder(int z);
    // The colour transform of the current key frame, when it has one.
    const std::optional<ColorTransform>& getFrameColor() const { return m_frameColor; }
    // Whether getFrameColor holds one, read beside the pose.
    bool hasFrameColor() const { return m_bHasFrameColor; }
    void setFrameColor(const std::optional<ColorTransform>& color) {
        if (!color && !m_bHasFrameColor) return;
        m_frameColor = color;
        m_bHasFrameColor = color.has_value();
    }
    bool getIgnoreMovementBoneData() const { return m_bIgnoreMovementBoneData; }
    void setIgnoreMovementBoneData(bool ignore) { m_bIgnoreMovementBoneData = ignore; }
    // A bone updated apart (its armature's owner places and updates it once
    // per step) is skipped by the update of its parent bone.
    bool isUpdatedApart() const { return m_bUpdatedApart; }
    void setUpdatedApart(bool apart) { m_bUpdatedApart = apart; }

    // Recomputes the node-to-armature transform from the pose and the
    // parent bone, updates the display by dt, then the child bones that are
    // not updated apart.
    void update(float dt) override;
    // Advances the shown display only.
    void updateDisplay(float dt) { m_displayManager.update(dt); }
    // Asks the memory for the lines that the animation and update() read
    // and write, so that the bones of an armature arrive together.
    void prefetchStep() const {
        __builtin_prefetch(&m_bTransformDirty, 1);
        __builtin_prefetch(&m_pBoneData, 1);
        __builtin_prefetch(&m_nodeToArmature, 1);
    }

    // The same for the lines its armature's draw reads.
    void prefetchDraw() const {
        const auto* quad = reinterpret_cast<const char*>(&m_displayManager.getSpriteQuad());
        __builtin_prefetch(this);
        __builtin_prefetch(&m_bTransformDirty);
        __builtin_prefetch(&m_nodeToArmature);
        __builtin_prefetch(quad + 32);
        __builtin_prefetch(quad + sizeof(V3F_C4B_T2F_Quad) - 1);
    }

    AffineTransform nodeToParentTransform() const override { return m_nodeToArmature; }
    const AffineTransform& getNodeToArmatureTransform() const { return m_nodeToArmature; }
    // Places the bone directly (for bones that follow another bone).
    void setNodeToArmatureTransform(const AffineTransform& t);
    // The shown display's rectangle in armature space.
    Rect getBoundingBox() const { return m_displayManager.getBoundingBox(); }

    // A bone with children of its own draws its display in its own space.
    void draw() override;

private:
    // What every step reads and writes starts on a cache line of its own
    // and fills it and the next, where the display manager (its current
    // display leads) begins: an armature's step touches each of its bones.
    // A draw reads the second line (the placement, the display and whether
    // there is a key frame colour) and the sprite's quad in the next two.
    // The colour of a key frame is written only when there is one, or one
    // to clear, and read only when there is one.
    alignas(64) const BoneData* m_pBoneData = nullptr;
    Bone* m_pParentBone = nullptr;
    std::vector<Bone*> m_childBones; // not retained: all bones are the armature's children
    BaseData m_tween;
    AffineTransform m_nodeToArmature;
    int m_nTweenZ = 0;
    bool m_bIgnoreMovementBoneData = false;
    bool m_bUpdatedApart = false;
    bool m_bHasFrameColor = false;
    DisplayManager m_displayManager{this};
    std::optional<ColorTransform> m_frameColor;
    Armature* m_pArmature = nullptr;
    std::string m_sName;
};

} // namespace engine
