#pragma once

#include "engine/ui/ProgressTimer.h"
#include "src/binding/Lunar.h"

#include <string>

namespace engine {
class NineSliceSprite;
class SpriteFrame;
} // namespace engine

// Script class ProgressTimer: the engine's progress timer with its kinds
// chosen by six type names or codes, and a nine-slice mode in which the
// percentage clips a nine-slice child with the scissor stack, so that
// stretched bars keep their borders.
class lua_ProgressTimer : public engine::ProgressTimer {
public:
    // The type codes; the names are "ccw", "cw", "lr", "rl", "bt", "tb".
    enum TypeCode { kCCW = 0, kCW = 1, kLR = 2, kRL = 3, kBT = 4, kTB = 5 };

    static const char className[];
    static Lunar<lua_ProgressTimer>::RegType methods[];

    lua_ProgressTimer();
    // ([image [, typeName]]): an image with "/" is a file, any other the
    // name of a frame (the default frame standing in); autoreleased.
    explicit lua_ProgressTimer(lua_State* L);
    ~lua_ProgressTimer() override;

    // --- native operations ---
    // Codes 0 to 5 set the kind; any other code is only stored.
    void setType(int code);
    // Ignored in nine-slice mode; also records the name's code (an unknown
    // name only makes the timer a bar).
    void setType(const std::string& name);
    using engine::ProgressTimer::setType;
    int getTypeCode() const { return m_nTypeCode; }
    bool initWithSpriteFrame(engine::SpriteFrame* frame);
    // The sprite becomes the nine-slice child (a null one is reported).
    void initWithScale9Sprite(engine::NineSliceSprite* sprite);
    void setIsUse9Sprite(bool on) { m_bUse9Sprite = on; }
    bool getIsUse9Sprite() const { return m_bUse9Sprite; }
    engine::NineSliceSprite* getScale9Sprite() const { return m_pScale9Sprite; }
    // Only in nine-slice mode; false (nothing done) otherwise.
    bool initWithScale9SpriteBySpriteFrameName(const std::string& frameName);
    // The clip rectangle's corners in world points.
    const engine::Point& getClipOrigin() const { return m_clipOrigin; }
    const engine::Point& getClipFar() const { return m_clipFar; }

    // --- engine overrides ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void visit() override;
    void setOpacity(uint8_t opacity) override;
    void setPercentage(float percentage) override;
    void updateBar() override;
    virtual int getObject(lua_State* L);

    // --- script methods ---
    int getPercentage(lua_State* L);
    int setPercentage(lua_State* L);
    int initWithFile(lua_State* L);
    int setType(lua_State* L);
    int initWithScale9SpriteBySpriteFrameName(lua_State* L);
    using engine::ProgressTimer::getPercentage;

protected:
    // The constructors' script arguments.
    void initFromScriptArguments(lua_State* L);
    // Makes this timer a copy of the source's timer state.
    void copyTimerFrom(const lua_ProgressTimer* source, bool withChildren);
    void updateClip();

    engine::NineSliceSprite* m_pScale9Sprite = nullptr; // a child
    bool m_bUse9Sprite = false;
    std::string m_s9SpriteFrameName;
    int m_nTypeCode = kLR;
    engine::Point m_clipOrigin;
    engine::Point m_clipFar;
};
