#pragma once

#include "src/ui/lua_ScrollLayer.h"

// Script class WheelDisk: a scroll layer whose children are ordered by
// their tags and laid out one after another with a fixed spacing. When they
// are longer than the view the wheel is circular: while it moves, the child
// farthest out on one side goes round to the other, so it scrolls without
// end.
class lua_WheelDisk : public lua_ScrollLayer {
public:
    static const char className[];
    static Lunar<lua_WheelDisk>::RegType methods[];

    lua_WheelDisk() : lua_ScrollLayer(true, true, true, true) {}
    lua_WheelDisk(bool vertical, bool scrollEnabled, bool autoBerth, bool cropDraw)
        : lua_ScrollLayer(vertical, scrollEnabled, autoBerth, cropDraw) {}
    explicit lua_WheelDisk(lua_State* L);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    int getObject(lua_State* L);
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void refreshChildren(int hidden, bool relocate) override;
    using lua_ScrollLayer::refreshChildren;
    int compareLocation(engine::Node* a, engine::Node* b) const override;
    void RefreshChild(engine::Node* node) override;
    bool CheckTouchMoveBound(float& position) const override;
    void endCustomMoveTo() override;
    int nextNodeID(int id, int step) const override;
    bool isNodeOnBound(int id, int direction) const override;
    int nodeIDInterval(int a, int b) const override;

    void initDisk(float spacing);
    void resetDisk();
    void checkCircle();
    void rollDisk();
    void closeNodeTo(int index, int moved, int direction);
    void closeNodeTo(int index, int moved, int direction, float edge);
    bool isCircular() const { return m_bCircular; }
    int getFirstIndex() const { return m_nFirstIndex; }
    int getLastIndex() const { return m_nLastIndex; }

    int initDisk(lua_State* L);

private:
    int count() const { return getChildArrayTail(false) - getChildArrayHead(false) + 1; }

    int32_t m_nFirstIndex = 0;
    int32_t m_nLastIndex = 0;
    bool m_bCircular = false;
    engine::Point m_startPosition;
};
