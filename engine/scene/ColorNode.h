#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <cstdint>

namespace engine {

// A node with a colour and an opacity. A node whose cascade is on passes
// its displayed values down: a child's displayed value is its own value
// times the displayed value of a cascading parent (per channel, /255), and
// its own value under a parent that does not cascade.
class ColorNode : public Node {
public:
    ColorNode() = default;

    static ColorNode* create();
    bool init() override;

    virtual uint8_t getOpacity() const { return m_realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    // Recomputes the displayed opacity from the parent's displayed opacity
    // and passes it on to cascading children.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return m_bCascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool enabled);

    virtual const Color3B& getColor() const { return m_realColor; }
    virtual const Color3B& getDisplayedColor() const { return m_displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return m_bCascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool enabled);

    // Whether the opacity is folded into the colour when drawing
    // (premultiplied alpha). Stored only; drawing classes read it.
    virtual void setOpacityModifyRGB(bool modify) { m_bOpacityModifyRGB = modify; }
    virtual bool isOpacityModifyRGB() const { return m_bOpacityModifyRGB; }

    // A new parent's displayed values (when it cascades) apply at once.
    void setParent(Node* parent) override;

protected:
    // The parent's displayed opacity / colour when it is a cascading colour node.
    uint8_t parentDisplayedOpacity() const;
    Color3B parentDisplayedColor() const;

    uint8_t m_displayedOpacity = 255;
    uint8_t m_realOpacity = 255;
    Color3B m_displayedColor = kWhite3B;
    Color3B m_realColor = kWhite3B;
    bool m_bCascadeOpacityEnabled = false;
    bool m_bCascadeColorEnabled = false;
    bool m_bOpacityModifyRGB = false;
};

} // namespace engine
