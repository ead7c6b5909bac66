/*
 * Wraps a label node as a menu item, with scale actions for the highlight and a colour swap for
 * the disabled state. Both remember the earlier value, m_fOriginalScale and m_tColorBackup, to go
 * back to.
 */
#include "engine/ui/MenuItemLabel.h"

#include "engine/actions/ScaleTo.h"
#include "engine/label/LabelProtocol.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, Object* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Object* target, SEL_MenuHandler selector) {
    MenuItem::initWithTarget(target, selector);
    m_fOriginalScale = 1;
    m_tColorBackup = kWhite3B;
    m_tDisabledColor = kDisabledColor;
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return m_pLabel != nullptr;
}

LabelProtocol* MenuItemLabel::labelProtocol() const {
    return dynamic_cast<LabelProtocol*>(m_pLabel);
}

void MenuItemLabel::setLabel(Node* label) {
    // A node that is no label counts as null, so it also removes the current label.
    if (label && !dynamic_cast<LabelProtocol*>(label)) label = nullptr;
    // Going on with the same label would add it twice and then remove it.
    if (label == m_pLabel) return;
    if (label) {
        addChild(label);
        label->setAnchorPoint(Point(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) removeChild(m_pLabel, true);
    m_pLabel = label;
}

void MenuItemLabel::setString(const std::string& text) {
    LabelProtocol* label = labelProtocol();
    if (!label) return;
    label->setString(text);
    // The menu hit-tests against the content size, so it must follow the new text.
    setContentSize(m_pLabel->getContentSize());
}

std::string MenuItemLabel::getString() const {
    LabelProtocol* label = labelProtocol();
    return label ? label->getString() : std::string();
}

void MenuItemLabel::activate() {
    if (!m_bEnabled) return;
    // Ends the zoom that unselected() has just started, so the callback sees the item at its
    // original scale.
    stopAllActions();
    setScale(m_fOriginalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!m_bEnabled) return;
    MenuItem::selected();
    // A running zoom means the current scale is in between. Saving 1.1 as the original would make
    // the next zoom aim at 1.32 instead of 1.2.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        m_fOriginalScale = getScaleX();
    Action* zoomIn = ScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void MenuItemLabel::unselected() {
    if (!m_bEnabled) return;
    MenuItem::unselected();
    stopActionByTag(kZoomActionTag);
    Action* zoomOut = ScaleTo::create(0.1f, m_fOriginalScale);
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice would otherwise save the disabled colour as the backup and lose the real
    // one.
    if (enabled == m_bEnabled) return;
    if (auto* colored = dynamic_cast<ColorNode*>(m_pLabel)) {
        if (!enabled) {
            m_tColorBackup = colored->getColor();
            colored->setColor(m_tDisabledColor);
        } else {
            colored->setColor(m_tColorBackup);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
