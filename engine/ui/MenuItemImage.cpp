/*
 * Loads up to three image files as sprites and passes them to MenuItemSprite, which shows the one
 * that fits the state.
 */
#include "engine/ui/MenuItemImage.h"

#include "engine/sprite/Sprite.h"

namespace engine {

namespace {
Node* spriteOf(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Object* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemImage();
    if (!item->initWithNormalImage(normal, selected, disabled, target, selector)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::init() {
    // Succeeds without any image, unlike initWithNormalImage with an empty normal name.
    return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normal, const std::string& selected,
                                        const std::string& disabled, Object* target,
                                        SEL_MenuHandler selector) {
    Node* normalImage = spriteOf(normal);
    initWithNormalSprite(normalImage, spriteOf(selected), spriteOf(disabled), target, selector);
    // Only the normal image decides the result; without a selected or disabled one the item still
    // works, showing the normal image in that state.
    return normalImage != nullptr;
}

} // namespace engine
