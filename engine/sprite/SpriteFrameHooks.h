#pragma once

#include <functional>
#include <string>

namespace engine {

class PlistValue;
class SpriteFrame;

// Services the sprite-frame cache reaches through functions the system
// installs: split sheets (one image file per frame) and the default frame.
// Every hook may be left unset.
struct SpriteFrameHooks {
    // A new autoreleased frame built from a split sheet's image, or null.
    std::function<SpriteFrame*(const std::string& name)> createSplitFrame;
    // A new autoreleased frame shown when a frame is found nowhere, or null.
    std::function<SpriteFrame*()> defaultFrame;
    // A sheet (its parsed dictionary and full path) is added / removed in
    // split form.
    std::function<void(const PlistValue& sheet, const std::string& plist)> addSplitSheet;
    std::function<void(const PlistValue& sheet, const std::string& plist)> removeSplitSheet;

    static SpriteFrameHooks& get();
};

} // namespace engine
