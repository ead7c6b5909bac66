#pragma once

#include <cstdint>
#include <map>
#include <string>

class CRVMapUnit;

// The unit counters of the battle map: one per unit type 1, 2, 4 and 8,
// and one per configuration name.
class CRVMapCount {
public:
    // Counts a unit on (added) or off.
    void dealWithSprite(CRVMapUnit* unit, bool added);
    void dealWithSprite(int type, const std::string& name, bool added);
    // 0 for a name never counted.
    int32_t getSpriteCount(const std::string& name) const;
    // The counter of type 1, 2, 4 or 8; 0 for any other type.
    int32_t getTypeCount(int type) const;
    // Sets the four type counters to 0; the name counts stay.
    void resetTypeCounts();

private:
    static int slotOf(int type);

    int32_t m_typeCounts[4] = {0, 0, 0, 0};
    std::map<std::string, int32_t> m_nameCounts;
};
