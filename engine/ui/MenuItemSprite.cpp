/*
 * Shows one of up to three child images according to the item's state. The setters swap a child
 * through replaceImage and then call updateImagesVisibility, which picks the image for an item
 * that is not selected; selected() overrides that choice until unselected() restores it. The
 * normal image alone sets the item's size, and so its touch area.
 */
#include "engine/ui/MenuItemSprite.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, target, selector);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Object* target,
                                          SEL_MenuHandler selector) {
    MenuItem::initWithTarget(target, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

Node* MenuItemSprite::replaceImage(Node* old, Node* image, int tag) {
    // Without this, an image set again would be added a second time and then removed as the old
    // one.
    if (image == old) return old;
    if (image) {
        addChild(image, 0, tag);
        // The image's lower left corner sits on the item's origin, so a normal image covers the
        // item's box exactly.
        image->setAnchorPoint(Point(0, 0));
    }
    if (old) removeChild(old, true);
    return image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    m_pNormalImage = replaceImage(m_pNormalImage, image, kNormalTag);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    m_pSelectedImage = replaceImage(m_pSelectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    m_pDisabledImage = replaceImage(m_pDisabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // With no normal image the visibility is left as it is.
    if (!m_pNormalImage) return;
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        // Without a selected image the normal one stays on show, so the highlight is not visible.
        m_pNormalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == m_bEnabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item without a disabled image falls back to the normal one.
    const bool showDisabled = !m_bEnabled && m_pDisabledImage;
    if (m_pNormalImage) m_pNormalImage->setVisible(!showDisabled);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(showDisabled);
}

} // namespace engine
