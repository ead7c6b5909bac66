#pragma once

#include <string>

class CRVGearUnit;

// Dresses units with appearances: lists of gear items, or texture
// shorthands, of configuration set 7; a level appearance is named after
// the unit's armature and its level.
class lua_CRVAppearanceManager {
public:
    static lua_CRVAppearanceManager* share();
    static void purge();

    void setCustomAppearance(CRVGearUnit* unit, const std::string& appearance);
    void setLevelAppearance(CRVGearUnit* unit, int level);

    // The texture and bone of a shorthand "a_b" or "a_b_c" (empty for any
    // other form): "a_res-b", "a_res-b_c", or "a_res-44" when c is "Hide".
    static bool textureOfShorthand(const std::string& entry, std::string& texture, std::string& bone);
};
