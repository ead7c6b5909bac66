#pragma once

// How a ranged role fares with a close fighter at its side: the radius
// (tiles) that counts as beside it, the chances (percent) that a hit on it
// is critical or a cure-level injury, and the factor its attack interval
// is stretched by, with the change applied.
struct CRVOppressedData {
    float radius = 0.7f;
    int cureLevelChance = 50;
    int criticalChance = 20;
    float intervalFactor = 2.0f;
    float appliedIntervalChange = 0;
};
