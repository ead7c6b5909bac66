/*
 * Builds text labels from a font name and size and hands them to MenuItemLabel, which does the
 * rest.
 */
#include "engine/ui/MenuItemFont.h"

#include "engine/label/TextLabel.h"

namespace engine {

float MenuItemFont::s_fFontSize = MenuItemFont::kDefaultFontSize;
std::string MenuItemFont::s_sFontName = "Marker Felt";

MenuItemFont* MenuItemFont::create(const std::string& text, Object* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemFont();
    if (!item->initWithString(text, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemFont::initWithString(const std::string& text, Object* target, SEL_MenuHandler selector) {
    // The class defaults are copied into the item, so changing them later leaves existing items as
    // they are.
    m_sFontName = s_sFontName;
    m_fFontSize = s_fFontSize;
    return initWithLabel(TextLabel::create(text, m_sFontName, m_fFontSize), target, selector);
}

void MenuItemFont::recreateLabel() {
    // The text is read from the old label before setLabel removes it, so this needs a label to be
    // in place.
    setLabel(TextLabel::create(getString(), m_sFontName, m_fFontSize));
}

void MenuItemFont::setFontSizeObj(float size) {
    m_fFontSize = size;
    recreateLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    m_sFontName = name;
    recreateLabel();
}

} // namespace engine
