#pragma once

#include "src/ui/CRVWakeButton.h"

// Script class "CRVWakeButton": the wake button with the node and touch
// methods of the nine-slice sprite; the hero drives the rest.
class lua_CRVWakeButton : public CRVWakeButton {
public:
    static const char className[];
    static Lunar<lua_CRVWakeButton>::RegType methods[];

    // Initialised and autoreleased.
    static lua_CRVWakeButton* create();

    lua_CRVWakeButton() = default;
    // The script constructor; autoreleased.
    explicit lua_CRVWakeButton(lua_State* L);

    int getObject(lua_State* L) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    engine::Object* copyWithZone(engine::CopyZone* zone) override;
};
