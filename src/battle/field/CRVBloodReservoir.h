#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/LayerColor.h"

class CRVBloodHost;

// The HP bar of a battle unit: a colour layer bound to its unit that
// follows it over the map, fades in when its value changes, animates to the
// new value and, with auto hide on, fades out again 4 s after the last
// change. This base draws the value as a plain bar of two colour layers;
// the progress and life bars replace it with a progress timer.
class CRVBloodReservoir : public engine::LayerColor {
public:
    static constexpr int kValueActionTag = 300;
    static constexpr int kShowActionTag = 301;
    static constexpr float kValueTime = 0.3f;
    static constexpr float kShowTime = 0.2f;
    static constexpr float kAutoHideDelay = 4.0f;

    // Constructed, initialised, bound to the unit and placed by its anchor
    // point; not autoreleased.
    static CRVBloodReservoir* createBlood(CRVBloodHost* host, const engine::Size& size);

    CRVBloodReservoir() = default;
    ~CRVBloodReservoir() override;

    // --- its own virtual operations ---
    // For reuse: hidden, visible, full, inactive, auto hide on, not
    // following.
    virtual void reset();
    virtual void onInit(const engine::Size& size);
    virtual void resetBlood();
    // The host's share of its maximum HP, 0 to 1.
    virtual float getCurrentPercent();
    // Animates the value bar to the share; false when nothing animates.
    virtual bool refreshBlood(float percent);
    virtual float getBloodPercent();

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void setOpacity(uint8_t opacity) override;

    // Retains the new host's node and releases the old one; the same host
    // changes nothing.
    void setHostObj(CRVBloodHost* host);
    CRVBloodHost* getHostObj() const { return m_pHost; }
    // Fades in (to the shown opacity) or out in 0.2 s.
    void show(bool shown);
    // Shows the host's share of its maximum HP.
    void refresh();
    void refreshToPercent(float percent);
    void setActive(bool active);
    void setAutoHide(bool autoHide);
    void setHideWhenEmpty(bool hide) { m_bHideWhenEmpty = hide; }

    // Host following: the offset to the host is recorded once, then kept.
    void recordStartPos();
    void updatePosition();
    engine::Point hostPosInParent() const;

    // Adds a decoration (a name label, say) at a position relative to the
    // bar: (0, 1) centred just above it, (1, 0) just right of it.
    void addDecorate(engine::Node* node, const engine::Point& relative, float scale, int zOrder);

    bool isActive() const { return m_bActive; }
    bool isShown() const { return m_bShown; }
    bool isAutoHide() const { return m_bAutoHide; }
    bool isFollowingHost() const { return m_bFollowsHost; }
    engine::Node* getValueBar() const { return m_pValueBar; }
    engine::Node* getBackground() const { return m_pBackground; }
    const engine::Size& getBorder() const { return m_tBorder; }

protected:
    // Sets the opacity of a part that has one (null and plain nodes skip).
    static void setPartOpacity(engine::Node* part, uint8_t opacity);

    engine::Node* m_pBackground = nullptr;
    engine::Node* m_pValueBar = nullptr;
    engine::Size m_tBorder;
    uint8_t m_nShownOpacity = 255;
    bool m_bActive = false;
    CRVBloodHost* m_pHost = nullptr;
    engine::Node* m_pHostNode = nullptr; // retained: keeps the host alive
    engine::Point m_tOffset;
    bool m_bFollowsHost = false;
    bool m_bAutoHide = true;
    bool m_bHideWhenEmpty = false;
    bool m_bShown = false;
    float m_fLastShown = 0;
    float m_fClock = 0;
};
