#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/base/Color.h"
#include "engine/base/Object.h"
#include "engine/scene/ColorNode.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ArmatureAnimation;
class ArmatureColorProgram;
class Texture2D;
class TextureAtlas;

// A skeletal armature: bones (its children, drawn in z order) placed by
// an armature description and posed by its animation. Sprite displays
// are drawn as quads batched per texture; a bone drawn with a colour
// stage ends its batch.
class Armature : public ColorNode {
public:
    static Armature* create();
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, const std::string& animationName);

    Armature();
    ~Armature() override;

    // An empty armature.
    bool init() override;
    virtual bool init(const std::string& name);
    // The armature description `name` and the animation `animationName`
    // from the shared data manager. When the armature description is
    // missing: an empty armature of that name, and false.
    virtual bool init(const std::string& name, const std::string& animationName);

    const std::string& getName() const { return m_sName; }
    void setName(const std::string& name) { m_sName = name; }
    const ArmatureData* getArmatureData() const { return m_armatureData.get(); }
    ArmatureAnimation* getAnimation() const { return m_pAnimation; }

    // --- bones ---
    Bone* getBone(const std::string& name) const;
    // Bones by name, in the order they were added.
    const std::vector<std::pair<std::string, Bone*>>& getBoneDic() const { return m_boneDic; }
    const std::vector<Bone*>& getTopBones() const { return m_topBones; }
    // Makes the described bone (its parent first) and adds it.
    Bone* createBone(const std::string& name);
    // Adds the bone under the named parent bone (empty: a top bone); a
    // name already held, or an unknown parent, is refused.
    bool addBone(Bone* bone, const std::string& parentName);
    void removeBone(Bone* bone, bool recursive);
    // The bone this armature is a display of (nested armatures), or null.
    Bone* getParentBone() const { return m_pParentBone; }
    void setParentBone(Bone* bone);
    // The outermost armature: this one, or the root of the armature that
    // owns the parent bone.
    Armature* getRootArmature() const;

    // The bones' displays united, in the armature's space.
    Rect getBoundingBox() const;
    // Content size, offset point and anchor from the bounding box, so that
    // the box's lower left corner is the node's origin and the anchor is
    // the armature's origin.
    virtual void updateOffsetPoint();

    // Node space is armature space moved by the offset point.
    const Point& getOffsetPoint() const { return m_offsetPoint; }
    void setOffsetPoint(const Point& offset);
    AffineTransform nodeToParentTransform() const override;

    // Scheduled while the armature is on stage (nested armatures are
    // updated by their bones).
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit() override;
    void draw() override;

    const BlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_sBlendFunc = blend; }

    // --- (added by the system) sketch, gray, scale, playback of nested
    //     armatures, colour overlay, draw steps, copying ---
    bool getSketch() const { return m_bSketch; }
    void setSketch(bool sketch) { m_bSketch = sketch; }
    // Switches the program to the gray one or back.
    void setGray(bool gray);
    bool isGray() const { return m_bGray; }
    void setAnimationScale(float scale);
    float getAnimationScale() const;
    void resetAnimationScale() { setAnimationScale(1.0f); }
    // On the animation, then on every armature a bone shows, recursively.
    void pause();
    void resume();
    void stop();
    void restart();

    // The armature's own colour and opacity act only through the overlay;
    // they are not passed on to bones.
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B&) override {}
    void updateDisplayedOpacity(uint8_t) override {}
    void setCascadeColorEnabled(bool) override {}
    void setCascadeOpacityEnabled(bool) override {}
    void setIsColorOverlay(bool on);
    bool isColorOverlay() const { return m_bColorOverlay; }
    void openColorOverlay() { setIsColorOverlay(true); }
    void closeColorOverlay() { setIsColorOverlay(false); }
    // Overlay multiplier k and offset (r, g, b, 0), as computed by setColor.
    float getOverlayFactor() const { return m_fOverlayK; }
    const Color4F& getOverlayOffset() const { return m_overlayOffset; }

    void beforeDraw();
    void drawBone(Bone* bone);
    void drawStep();
    void behindDraw();
    // Draws a bone's display in the bone's own space (a bone visited as a
    // node, because it has children).
    void drawOwnDisplay(Bone* bone);

    // Copies the node part and the sketch flag; the copy has no bones,
    // animation or data (init builds them).
    Object* copyWithZone(CopyZone* zone) override;

protected:
    // The bones' part of update: every top bone.
    void updateBones(float dt);
    // Asks for every bone's step data at once, ahead of the animation and
    // the bones' update.
    void prefetchBones() const;
    // Draws the children from the current batch state.
    void drawChildren();
    void drawBoneWith(Bone* bone, const AffineTransform& toBatch);
    void drawNested(Armature* child, Bone* bone, const std::optional<ColorTransform>& frameColor);
    void visitOther(Node* node, const AffineTransform& toBatch);
    void restoreDrawState();
    // Whether the next sibling is an armature that will continue this
    // armature's batch (nothing else draws between them).
    bool nextSiblingContinuesBatch() const;
    TextureAtlas* atlasFor(Texture2D* texture);
    void clearBones();

    // Copies each child that is no bone into target, with its z and tag.
    void copyAllSpriteChild(Node* target) const;

    std::string m_sName;
    Point m_offsetPoint;
    std::shared_ptr<const ArmatureData> m_armatureData;
    ArmatureAnimation* m_pAnimation = nullptr;            // retained
    std::vector<std::pair<std::string, Bone*>> m_boneDic; // retained
    // The bones of the dictionary alone, packed for the step's prefetch.
    std::vector<Bone*> m_bones;
    std::vector<Bone*> m_topBones;
    Bone* m_pParentBone = nullptr;
    BlendFunc m_sBlendFunc = kBlendAlphaPremultiplied;

    bool m_bSketch = false;
    bool m_bGray = false;
    bool m_bColorOverlay = false;
    float m_fOverlayK = 1;
    Color4F m_overlayOffset{0, 0, 0, 0};

    // Batch state of a draw.
    std::vector<RefPtr<TextureAtlas>> m_atlases;
    TextureAtlas* m_pCurrentAtlas = nullptr;
    bool m_bColorSet = false;
    // Into the root armature's space (nested armatures).
    AffineTransform m_toRoot;
    // The root's model-view at its draw: queued quads are in model-view
    // space, so that armatures drawn one after another share a batch.
    AffineTransform m_batchTransform;
    RefPtr<TextureAtlas> m_adoptedAtlas;
    // The colour program while this root draws with it, else null.
    ArmatureColorProgram* m_pColors = nullptr;
    // The colour stage a parent armature passes on.
    std::optional<ColorTransform> m_inheritedColor;
    Armature* m_pDrawRoot = this;
    // Where this armature stood among its parent's children at its last draw.
    mutable size_t m_siblingHint = 0;
};

} // namespace engine
