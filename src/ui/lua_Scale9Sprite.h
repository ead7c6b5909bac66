#pragma once

#include "engine/ui/NineSliceSprite.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_TouchProxy.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace engine {
class SpriteFrame;
}

// Script class Scale9Sprite: the engine's nine-slice sprite with touches
// routed to Lua through its touch proxy, gray and glow shaders on its
// slices, a Button's press feedback, an opacity cascade that skips its
// slice batch, copies rebuilt from the recorded frame name, and creation
// operations for worker threads that run the engine work on the main
// thread and wait for it.
class lua_Scale9Sprite : public engine::NineSliceSprite, public lua_TouchProxy {
public:
    // The string tag copies put on the slice batch.
    static constexpr const char* kSliceBatchTag = "stringTag__Scale9Image";
    // The child that keeps its place and size on screen while pressed.
    static constexpr int kSteadyChildTag = 8384;

    static const char className[];
    static Lunar<lua_Scale9Sprite>::RegType methods[];

    // One hand-off between a worker thread and the main thread.
    class CCreateAsyncInfo {
    public:
        explicit CCreateAsyncInfo(engine::SpriteFrame* frame) : m_pFrame(frame) {}
        explicit CCreateAsyncInfo(const std::string& name) : m_sFrameName(name) {}
        virtual ~CCreateAsyncInfo() = default;
        // The frame, or its name, looked up on the main thread.
        engine::SpriteFrame* m_pFrame = nullptr;
        std::string m_sFrameName;
        engine::SpriteFrame* frame() const;
        engine::NineSliceSprite* m_pCreated = nullptr; // retained
        bool m_bInitResult = false;
        std::mutex m_mutex;
        std::condition_variable m_condition;
        bool m_bDone = false;
        // Main thread: sets the done flag under the mutex and signals.
        void finish();
        // Worker: waits for the done flag.
        void wait();
    };

    lua_Scale9Sprite();
    // Does not init; autoreleased like every script-made node.
    explicit lua_Scale9Sprite(lua_State* L);

    // --- press feedback ---
    virtual bool getIsGlowTouchBegin() const { return m_bPressFeedback; }
    virtual void setIsGlowTouchBegin(bool on) { m_bPressFeedback = on; }
    virtual float getScaleTouchBegin() const { return m_fPressScale; }
    virtual void setScaleTouchBegin(float scale) { m_fPressScale = scale; }
    virtual engine::Point getScaleOrg() const { return m_obRestingScale; }
    virtual void setScaleOrg(const engine::Point& scale) { m_obRestingScale = scale; }

    // --- native operations ---
    // Records the name, then the engine init from that frame name.
    bool initWithSpriteFrameName(const std::string& name) override;
    using engine::NineSliceSprite::initWithSpriteFrameName;
    void setGray(bool gray);
    bool isGray() const { return m_bGray; }
    void setGlow(bool glow);
    const std::string& getSpriteFrameName() const { return m_sFrameName; }

    // Creation from any thread: on the main thread (the one that runs the
    // message queue) the work runs at once; elsewhere it is queued for the
    // main thread and the caller waits for it. The create forms answer a
    // retained nine-slice (the caller releases it) or null.
    bool initWithSpriteFrameAsync(engine::SpriteFrame* frame);
    bool initWithSpriteFrameNameAsync(const std::string& name);
    static engine::NineSliceSprite* createWithSpriteFrameAsync(engine::SpriteFrame* frame);
    static engine::NineSliceSprite* createWithSpriteFrameNameAsync(const std::string& name);
    void initWithSpriteFrameAsyncCallback(void* info);
    static void createWithSpriteFrameAsyncCallback(void* info);

    // --- engine overrides ---
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void onEnter() override;
    void onExit() override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;

    // --- touch ---
    int getObject(lua_State* L) override;
    void CallFuncTouchBegan() override;
    void CallFuncTouchEnded() override;
    void registerWithTouchDispatcher() override;
    void touchDelegateRetain() override { retain(); }
    void touchDelegateRelease() override { release(); }
    bool checkLuaTouchFunctions() override { return CheckExistLuaTouchFunction(); }
    void registerLuaTouch() override { registerWithTouchDispatcher(); }

    // --- script methods ---
    int setGray(lua_State* L);
    int isGray(lua_State* L);
    int setGlow(lua_State* L);
    int setDisplayFrame(lua_State* L);
    int initWithSpriteFrameName(lua_State* L);
    int setOpacity(lua_State* L);
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
    int getEnableLuaTouch(lua_State* L) { return lua_TouchInterface::getEnableLuaTouch(L); }
    using lua_TouchInterface::getEnableLuaTouch;
    using lua_TouchInterface::setEnableLuaTouch;

private:
    // Every child but the slice batch gets the displayed opacity.
    void cascadeOpacityToChildren(uint8_t opacity);
    void applyPressScale(float factor);
    void setSliceProgram(const char* key);

    float m_fPressScale = 1.0f;
    std::string m_sFrameName;
    bool m_bGray = false;
    bool m_bPressFeedback = false;
    engine::Point m_obRestingScale{1.0f, 1.0f};
};
