#pragma once

#include <string>

// One prize a unit drops when it dies, as the corps fills it from the
// level's drop list: the numbers default to -1, the texts to empty.
struct CRVDropProperty {
    int PropID = -1;
    int EquipmentType = -1;
    int PrizeID = -1;
    int PrizeResType = -1;
    int PrizeResCount = -1; // the amount the drop adds
    int PrizeQuality = -1;
    int CurrencyType = -1; // 1: gold
    std::string UserProperty;
    int PrizeProperty = -1;
    int DropWay = -1;
    std::string DropIcon;
    std::string groupKey; // the unit's group key, "GroupId" to scripts
    std::string dropId;   // the prize item's name, "DropId" to scripts
};
