#pragma once

#include "engine/ui/MenuItemLabel.h"

#include <string>

namespace engine {

// A label menu item whose label is a TTF text label of the item's font
// (by default the class's font name and size).
class MenuItemFont : public MenuItemLabel {
public:
    static constexpr float kDefaultFontSize = 32;

    static MenuItemFont* create(const std::string& text, Object* target = nullptr,
                                SEL_MenuHandler selector = nullptr);

    // False when the label cannot be made.
    bool initWithString(const std::string& text, Object* target, SEL_MenuHandler selector);

    // The defaults of items made from now on.
    static void setFontSize(float size) { s_fFontSize = size; }
    static float fontSize() { return s_fFontSize; }
    static void setFontName(const std::string& name) { s_sFontName = name; }
    static const std::string& fontName() { return s_sFontName; }

    // This item's font; the label is made again.
    void setFontSizeObj(float size);
    float fontSizeObj() const { return m_fFontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& fontNameObj() const { return m_sFontName; }

private:
    void recreateLabel();

    float m_fFontSize = kDefaultFontSize;
    std::string m_sFontName;

    static float s_fFontSize;
    static std::string s_sFontName;
};

} // namespace engine
