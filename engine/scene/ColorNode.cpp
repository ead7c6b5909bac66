/*
 * Keeps a real and a displayed value for both opacity and colour. The setters store the real
 * value, look up what the parent contributes and hand it to updateDisplayedOpacity() or
 * updateDisplayedColor(), which recurse into colour-node children while the cascade is on. Those
 * two are virtual, so a subclass can refresh whatever it derives from the displayed values.
 */
#include "engine/scene/ColorNode.h"

namespace engine {

namespace {
// Truncates: 100 scaled by 200 is 78.4 and becomes 78. A factor of 255 leaves the value unchanged,
// so it stands for no influence from the parent.
uint8_t scaled(uint8_t value, uint8_t by) {
    return static_cast<uint8_t>(value * by / 255.0f);
}
} // namespace

ColorNode* ColorNode::create() {
    return createAutoreleased<ColorNode>();
}

bool ColorNode::init() {
    m_displayedOpacity = m_realOpacity = 255;
    m_displayedColor = m_realColor = kWhite3B;
    m_bCascadeOpacityEnabled = m_bCascadeColorEnabled = false;
    return Node::init();
}

// The cast gives null for a missing parent as well as for one that is not a ColorNode; both yield
// 255.
uint8_t ColorNode::parentDisplayedOpacity() const {
    auto* parent = dynamic_cast<ColorNode*>(m_pParent);
    return parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
}

Color3B ColorNode::parentDisplayedColor() const {
    auto* parent = dynamic_cast<ColorNode*>(m_pParent);
    return parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : kWhite3B;
}

void ColorNode::setOpacity(uint8_t opacity) {
    m_realOpacity = opacity;
    updateDisplayedOpacity(parentDisplayedOpacity());
}

// With a real value of 100 under a parent value of 128 this node shows 50, and a cascading node
// passes on that 50, not the 100. A node without cascade ends the recursion.
void ColorNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    m_displayedOpacity = scaled(m_realOpacity, parentOpacity);
    if (!m_bCascadeOpacityEnabled) return;
    for (Node* child : m_children) {
        if (auto* c = dynamic_cast<ColorNode*>(child)) c->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void ColorNode::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == m_bCascadeOpacityEnabled) return;
    m_bCascadeOpacityEnabled = enabled;
    // Switching off passes 255, which returns the children to their own values. This node's
    // displayed opacity does not depend on its own flag.
    const uint8_t passed = enabled ? m_displayedOpacity : 255;
    for (Node* child : m_children) {
        if (auto* c = dynamic_cast<ColorNode*>(child)) c->updateDisplayedOpacity(passed);
    }
}

void ColorNode::setColor(const Color3B& color) {
    m_realColor = color;
    updateDisplayedColor(parentDisplayedColor());
}

void ColorNode::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor = {scaled(m_realColor.r, parentColor.r), scaled(m_realColor.g, parentColor.g),
                        scaled(m_realColor.b, parentColor.b)};
    if (!m_bCascadeColorEnabled) return;
    for (Node* child : m_children) {
        if (auto* c = dynamic_cast<ColorNode*>(child)) c->updateDisplayedColor(m_displayedColor);
    }
}

void ColorNode::setCascadeColorEnabled(bool enabled) {
    if (enabled == m_bCascadeColorEnabled) return;
    m_bCascadeColorEnabled = enabled;
    const Color3B passed = enabled ? m_displayedColor : kWhite3B;
    for (Node* child : m_children) {
        if (auto* c = dynamic_cast<ColorNode*>(child)) c->updateDisplayedColor(passed);
    }
}

void ColorNode::setParent(Node* parent) {
    // The base call comes first because the lookups below read m_pParent. Without a parent they
    // give 255 and white, so a detached node shows its own values again.
    Node::setParent(parent);
    updateDisplayedOpacity(parentDisplayedOpacity());
    updateDisplayedColor(parentDisplayedColor());
}

} // namespace engine
