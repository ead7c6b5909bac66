#pragma once

#include <map>
#include <string>
#include <vector>

// The level information of a scene file: key to text, and what only the
// legacy "Level" form fills (a custom map and two lists of edge points).
struct ZRNLevelItemInfo {
    std::map<std::string, std::string> dictionary;
    std::map<std::string, std::string> customMap;
    std::vector<std::string> edgePoints;
    std::vector<std::string> innerEdgePoints;

    // The text of a key, empty when absent.
    const std::string& value(const std::string& key) const;
    bool has(const std::string& key) const { return dictionary.count(key) != 0; }
    void clear();
};
