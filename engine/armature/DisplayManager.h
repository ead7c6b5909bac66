#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Object.h"

#include <vector>

namespace engine {

class Armature;
class Bone;
class Node;
class Texture2D;

// The displays of a bone, one of which (or none) is shown. Each display
// is a node made from its description: a sprite, a nested armature, a
// particle display or an invisible box. Display nodes belong to the
// manager, not to the scene graph; the bone draws them.
class DisplayManager {
public:
    // An armature that shows itself, directly or further down, would nest
    // without end, and one that shows many armatures on many levels would
    // multiply: armature displays nest at most kMaxNesting deep, and the
    // outermost build scope (an armature's construction, or a display
    // shown later) makes at most kMaxNestedArmatures of them.
    static constexpr int kMaxNesting = 8;
    static constexpr int kMaxNestedArmatures = 64;
    struct BuildScope {
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    explicit DisplayManager(Bone* bone) : m_pBone(bone) {}
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    // Puts a display at `index` (replacing one there; -1 or an index past
    // the end appends). The shown display is rebuilt when replaced.
    void addDisplay(const DisplayData& data, int index);
    void removeDisplay(int index);
    void removeAllDisplays();
    // Shows display `index` (-1 or out of range: none). Nothing happens
    // when it is shown already, unless `force`.
    void changeDisplayByIndex(int index, bool force);

    int getCurrentDisplayIndex() const { return m_currentIndex; }
    Node* getCurrentDisplay() const { return m_pCurrent; }
    const DisplayData* getCurrentDisplayData() const;
    // The shown display's kind (a box when none is shown).
    DisplayType getCurrentDisplayType() const { return m_currentType; }
    size_t getDisplayCount() const { return m_displays.size(); }
    // The display's placement in its bone's space (pivot included).
    const AffineTransform& getSkinTransform() const { return m_skin; }

    // A shown sprite display's texture (null for other displays) and quad
    // in the bone's space, kept beside the bone for drawing. They are taken
    // when the display is shown; refreshSprite takes them again after the
    // sprite itself was changed.
    Texture2D* getSpriteTexture() const { return m_pSpriteTexture; }
    const V3F_C4B_T2F_Quad& getSpriteQuad() const { return m_spriteQuad; }
    void refreshSprite();

    // The shown display's rectangle in armature space; the zero rect when
    // none is shown (an armature display's union of its bones).
    Rect getBoundingBox() const;
    // The shown display's own size (zero without one).
    Size getContentSize() const;

    // Advances the shown display (a nested armature plays, particles move).
    void update(float dt);

private:
    struct Entry {
        DisplayData data;
        Node* node = nullptr; // retained, built on first show
    };
    Node* build(const DisplayData& data);
    void updateSkin();

    static inline int s_scopes = 0, s_depth = 0, s_budget = 0;

    // The current display first: every step reads it, and every draw
    // reads it with the sprite's texture and quad that follow it.
    Node* m_pCurrent = nullptr;
    DisplayType m_currentType = DisplayType::Box;
    int m_currentIndex = -1;
    Texture2D* m_pSpriteTexture = nullptr; // the sprite holds it
    V3F_C4B_T2F_Quad m_spriteQuad;
    Bone* m_pBone;
    std::vector<Entry> m_displays;
    AffineTransform m_skin;
};

} // namespace engine
