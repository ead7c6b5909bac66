#pragma once

#include <string>
#include <utility>
#include <vector>

// The project's writer of level data: the JSON tables the battle field
// loads into configuration set 5 (troops, groups, drops), from a compact
// description (README.md).
namespace vek2::fixture {

// One item of a table: its name and its keys, each with a JSON value.
struct LevelItem {
    std::string name;
    std::vector<std::pair<std::string, std::string>> values;

    LevelItem& set(const std::string& key, const std::string& json) {
        values.emplace_back(key, json);
        return *this;
    }
};

// The three tables: the player's army ("setSendTroops"), the groups
// ("setLevelData") and the drops ("setDropData"), items in order.
struct LevelData {
    std::vector<LevelItem> troops;
    std::vector<LevelItem> groups;
    std::vector<LevelItem> drops;
};

// A table as the configuration JSON the battle reads.
std::string levelJson(const std::vector<LevelItem>& items);
// Writes the text; false when the file cannot be written.
bool writeLevelFile(const std::string& text, const std::string& path);

// Reads the compact description; false with a message in error for a
// malformed line or a name that nothing defines.
bool parseLevelDescription(const std::string& text, LevelData& out, std::string& error);

// A value of the description as JSON: an integer, a decimal, true or
// false, a list [a,b] of names, or else a text.
std::string jsonValue(const std::string& word);

} // namespace vek2::fixture
