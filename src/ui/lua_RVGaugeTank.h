#pragma once

#include "src/ui/lua_Sprite.h"

#include <string>

class CRVGaugeCursor;

// Script class "RVGaugeTank": a timing gauge laid out in a scene file, with
// a red and a blue start marker ("red_pos", "blue_pos"), a combo marker
// ("com_pos") and a combo zone ("combo_tank") found by their string tags.
// Cursors run from the left end to the combo marker and on to the right
// end; hits inside the combo zone count up. The gauge operations are
// native; scripts get the sprite methods.
class lua_RVGaugeTank : public lua_Sprite {
public:
    static const char className[];
    static Lunar<lua_RVGaugeTank>::RegType methods[];

    lua_RVGaugeTank() = default;
    // The sprite's script argument; autoreleased.
    explicit lua_RVGaugeTank(lua_State* L);

    // Finds the markers once.
    void initTank();
    // A cursor showing the red marker's frame ("red") or the blue marker's
    // (any other name), at the left end on the red (type 0) or blue (type 1)
    // marker's line, added to the gauge; null when it cannot be made.
    CRVGaugeCursor* addCursor(const std::string& colour, int type);
    engine::Point getComPos() const;
    // Strictly inside the combo zone's box across.
    bool isAtCombo(const engine::Point& point) const;
    // Pauses or resumes every direct child.
    void onPause(bool pause);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }

    engine::Node* getRedMarker() const { return m_pRed; }
    engine::Node* getBlueMarker() const { return m_pBlue; }

private:
    // Not retained: children of the gauge.
    engine::Node* m_pRed = nullptr;
    engine::Node* m_pBlue = nullptr;
    engine::Node* m_pCombo = nullptr;
    engine::Node* m_pComboZone = nullptr;
};
