#pragma once

#include "engine/ui/MenuItemSprite.h"

#include <string>

namespace engine {

// A sprite menu item whose images are sprites made from image files (an
// empty name: no such image).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled = std::string(), Object* target = nullptr,
                                 SEL_MenuHandler selector = nullptr);

    bool init() override;
    // False when the normal image cannot be loaded.
    bool initWithNormalImage(const std::string& normal, const std::string& selected,
                             const std::string& disabled, Object* target, SEL_MenuHandler selector);
};

} // namespace engine
