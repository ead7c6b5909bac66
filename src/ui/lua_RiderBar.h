#pragma once

#include "src/ui/lua_Sprite.h"

#include <string>

// Script class "RiderBar": a sprite carrying a bar node and a rider node
// that a finger slides along it, horizontally or vertically. The rider's
// place is a rate from 0 to 1, told to a native callback and to a global
// Lua function, at most once per tenth of the range moved and once when
// the finger rests.
class lua_RiderBar : public lua_Sprite {
public:
    using NativeCallback = float (*)(float rate);
    static const char className[];
    static Lunar<lua_RiderBar>::RegType methods[];
    static constexpr float kRestSeconds = 0.1f;

    lua_RiderBar() = default;
    lua_RiderBar(engine::Node* rider, engine::Node* bar, bool vertical, NativeCallback callback);
    // (riderFrame, vertical, callbackName, width, height) or
    // (rider, bar, vertical, callbackName).
    explicit lua_RiderBar(lua_State* L);
    ~lua_RiderBar() override;

    void update(float dt) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void onEnter() override;
    void onExit() override;
    virtual int getClassType() const { return 5; }
    int getObject(lua_State* L);
    virtual void destroy() { release(); }
    virtual void keep() { retain(); }
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void initialize();
    void createWithTexture(const char* riderFrame, float width, float height);
    bool endInit();
    void calcBoundInPoint();
    bool moveRiderByRate(float rate);
    void setSmooth(float factor) { m_fSmooth = factor; }
    float getPosInRate() const { return m_fPosInRate; }
    const engine::Point& getLowerBound() const { return m_lowerBound; }
    const engine::Point& getUpperBound() const { return m_upperBound; }
    float getCallbackStep() const { return m_fCallbackStep; }
    engine::Node* getRider() const { return m_pRider; }
    engine::Node* getBar() const { return m_pBar; }
    bool areCallbacksOpen() const { return m_nCallbacksOpen == 1; }

    int enableDrag(lua_State* L);
    int setBerthAnchor(lua_State* L);
    int setVertical(lua_State* L);
    int moveRiderByRate(lua_State* L);
    int getPosInPoint(lua_State* L);
    int getPosInPointBA(lua_State* L);
    int getPosInRate(lua_State* L);
    int endInit(lua_State* L);

private:
    float axis(const engine::Point& p) const { return m_bVertical ? p.y : p.x; }
    void setAxis(engine::Point& p, float value) const { (m_bVertical ? p.y : p.x) = value; }
    void touchResponse(const engine::Point& world);
    void moveRiderInWorld(engine::Point world);
    void touchCallBack(float x);
    void adopt(engine::Node*& slot, engine::Node* node);

    engine::Node* m_pRider = nullptr; // retained
    engine::Node* m_pBar = nullptr;   // retained
    bool m_bVertical = false;
    std::string m_sLuaCallback;
    NativeCallback m_pNativeCallback = nullptr;
    bool m_bDragEnabled = true;
    float m_fBerthAnchor = -1;
    float m_fSmooth = 1;
    engine::Point m_posInPoint;
    engine::Point m_posFromLower;
    float m_fPosInRate = 0;
    engine::Point m_lowerBound;
    engine::Point m_upperBound;
    engine::Point m_touchStart;
    engine::Point m_riderStart;
    bool m_bInitialised = false;
    bool m_bTouching = false;
    float m_fInverseRange = 0;
    float m_fCallbackStep = 0;
    float m_fLastCallbackCoord = 0;
    int32_t m_nCallbacksOpen = 1;
    float m_fLastMoveTime = 0;
    engine::Point m_lastTouchInView;
    float m_fRunningTime = 0;
    engine::Touch* m_pTrackedTouch = nullptr;
};
