#pragma once

// The keeping time of a transformation from a base time and the hero's
// growth factor.
class HenshinCalculateHelper {
public:
    HenshinCalculateHelper() = delete;
    // t x growth^0.6.
    static float calculateKeepingTime(float time, float growth);
};
