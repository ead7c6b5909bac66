/*
 * Looks up level texts by key, lending one shared empty string for absent ones, and empties all
 * four containers together.
 */
#include "src/scene/ZRNLevelItemInfo.h"

const std::string& ZRNLevelItemInfo::value(const std::string& key) const {
    static const std::string kEmpty;
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? kEmpty : found->second;
}

void ZRNLevelItemInfo::clear() {
    dictionary.clear();
    customMap.clear();
    edgePoints.clear();
    innerEdgePoints.clear();
}
