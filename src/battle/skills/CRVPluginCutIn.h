#pragma once

#include "src/battle/skills/CRVPlugin.h"

#include "engine/base/Geometry.h"
#include "engine/sprite/Sprite.h"

#include <string>
#include <vector>

// The hero's cut-in as it wakes: an inset armature across the window with
// speed lines over its background, the hero's half-body picture sliding in
// from the right and the skill's label from the left.
class CRVPluginCutIn : public CRVPlugin {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginCutIn)

    ~CRVPluginCutIn() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyAs<CRVPluginCutIn>(zone); }
    void onEnter() override;
    void changeAction(int actionId) override;
    void onPluginEnter() override;
    void onPluginExit() override;
    void reset() override;

    // Two speed lines on the inset's background.
    void createSpeedLine();
    void createHead(float delay, float d);
    void createText(float delay, float d);

    lua_CRVSpriteAI* getInset() const { return m_pInset.get(); }
    engine::Sprite* getHead() const { return m_pHead.get(); }
    engine::Sprite* getLabel() const { return m_pLabel.get(); }
    std::size_t getSpeedLineCount() const { return m_lines.size(); }
    const engine::Rect& getScreenRect() const { return m_screenRect; }
    void setScreenRect(const engine::Rect& rect) { m_screenRect = rect; }
    // Whether the armature's head picture faces left.
    static bool isHeadTowardLeft(const std::string& armatureName);

    static constexpr const char* kBackgroundBone = "CutIn_Bg";

private:
    // The window (0, 0, width, height) in the node's space.
    engine::Rect windowIn(engine::Node* node) const;
    void placeInset();

    engine::Rect m_screenRect; // in the inset's space
    bool m_bHasBackground = false;
    engine::RefPtr<lua_CRVSpriteAI> m_pInset;
    engine::RefPtr<engine::Sprite> m_pHead;
    engine::RefPtr<engine::Sprite> m_pLabel;
    // The speed lines on the inset, taken off again with it.
    std::vector<engine::RefPtr<engine::Sprite>> m_lines;
};
