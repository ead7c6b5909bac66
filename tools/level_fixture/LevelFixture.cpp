/*
 * Turns a line-based level description into lists of named items for troops, groups and drops, and
 * writes such lists as JSON. Parsing first fills a model, which is checked as a whole only after
 * the last line, so a soldier may name a unit defined further down. Building then sorts the model
 * into the three lists. Item values are JSON text from the moment they are stored, and the writer
 * merely joins them. On failure the caller's level data stays as it was.
 */
#include "LevelFixture.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace vek2::fixture {

namespace {

// One soldier line. The numbers stay as text, already checked to be integers, and an empty npc
// means none was given.
struct Entry {
    std::string name;
    std::string num;
    std::string data;
    std::string npc;
    bool hero = false;
};

// An army or a group with the soldier lines that followed it, in their order.
struct Owner {
    bool army = false;
    std::string name;
    // Kept exactly as written, so no rounding creeps in between description and JSON.
    std::string x, y, appear;
    bool valid = true;
    std::vector<Entry> soldiers;
};

struct Unit {
    std::string data;
    // The second half of each pair is finished JSON text, with quotes where needed.
    std::vector<std::pair<std::string, std::string>> values; // "Name" first
};

struct Model {
    std::vector<Owner> owners;
    std::vector<Unit> units;
    std::vector<std::pair<std::string, std::vector<std::string>>> drops;
    std::vector<LevelItem> prizes;
};

// An optional minus and at least one digit; an empty word, a lone minus and a leading plus all
// fail.
bool isInteger(const std::string& w) {
    std::size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    if (i >= w.size()) return false;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return false;
    return true;
}

// Needs exactly one dot with digits after it, so 1.5 passes while 5. and 1.2.3 fail. The last test
// is there because isInteger would accept the minus in 1.-5.
bool isDecimal(const std::string& w) {
    const std::size_t dot = w.find('.');
    if (dot == std::string::npos || w.find('.', dot + 1) != std::string::npos) return false;
    const std::string whole = w.substr(0, dot);
    const std::string part = w.substr(dot + 1);
    return (whole.empty() || whole == "-" || isInteger(whole)) && !part.empty() && isInteger(part) &&
           part[0] != '-';
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Names a and b give ["a","b"]; no names give [].
std::string nameList(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + quoted(names[i]);
    return out + "]";
}

bool keyValues(const std::vector<std::string>& words, std::size_t from,
               std::vector<std::pair<std::string, std::string>>& out, std::string& error) {
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::size_t eq = words[i].find('=');
        // An equals sign in first place would mean an empty key, so it is refused as well.
        if (eq == std::string::npos || eq == 0) {
            error = "expected KEY=VALUE, got \"" + words[i] + "\"";
            return false;
        }
        out.emplace_back(words[i].substr(0, eq), jsonValue(words[i].substr(eq + 1)));
    }
    return true;
}

bool validDropKey(const std::string& key) {
    int g = 0, s = 0, u = 0;
    char tail = 0;
    // The extra %c catches trailing text: 1-2-3 fills three fields and passes, 1-2-3x fills four
    // and fails.
    return std::sscanf(key.c_str(), "%d-%d-%d%c", &g, &s, &u, &tail) == 3 && g > 0 && s > 0 && u > 0;
}

bool parseOwner(const std::vector<std::string>& w, bool army, Owner& owner, std::string& error) {
    if (w.size() < 5 || w[2] != "at" || !(isInteger(w[3]) || isDecimal(w[3])) ||
        !(isInteger(w[4]) || isDecimal(w[4]))) {
        error = w[0] + " needs NAME at X Y";
        return false;
    }
    owner.army = army;
    owner.name = w[1];
    owner.x = w[3];
    owner.y = w[4];
    for (std::size_t i = 5; i < w.size(); ++i) {
        // The value is taken by stepping i past it. As the last word, or on an army, appear falls
        // through to the unknown word error.
        if (!army && w[i] == "appear" && i + 1 < w.size()) {
            owner.appear = w[++i];
        } else if (!army && w[i] == "invalid") {
            owner.valid = false;
        } else {
            error = "unknown word \"" + w[i] + "\" of " + w[0];
            return false;
        }
    }
    return true;
}

bool parseSoldier(const std::vector<std::string>& w, Entry& entry, std::string& error) {
    if (w.size() < 4 || !isInteger(w[2])) {
        error = "soldier needs ENTRY NUM DATA";
        return false;
    }
    entry.name = w[1];
    entry.num = w[2];
    entry.data = w[3];
    for (std::size_t i = 4; i < w.size(); ++i) {
        // If no integer follows, npc itself is reported as an unknown word.
        if (w[i] == "npc" && i + 1 < w.size() && isInteger(w[i + 1])) {
            entry.npc = w[++i];
        } else if (w[i] == "hero") {
            entry.hero = true;
        } else {
            error = "unknown word \"" + w[i] + "\" of soldier " + entry.name;
            return false;
        }
    }
    return true;
}

// Expects at least one word. Lines that pass are added to the model; references between them are
// left to check.
bool parseLine(const std::vector<std::string>& w, Model& m, std::string& error) {
    const std::string& kind = w[0];
    if (kind == "army" || kind == "group") {
        Owner owner;
        if (!parseOwner(w, kind == "army", owner, error)) return false;
        m.owners.push_back(std::move(owner));
        return true;
    }
    if (kind == "soldier") {
        if (m.owners.empty()) {
            error = "soldier before any army or group";
            return false;
        }
        Entry entry;
        if (!parseSoldier(w, entry, error)) return false;
        // A soldier belongs to the latest army or group above it.
        m.owners.back().soldiers.push_back(std::move(entry));
        return true;
    }
    if (kind == "unit") {
        if (w.size() < 3) {
            error = "unit needs DATA NAME";
            return false;
        }
        Unit unit;
        unit.data = w[1];
        // Quoted directly instead of through jsonValue, so that a unit named 12 keeps a string for
        // its name.
        unit.values.emplace_back("Name", quoted(w[2]));
        if (!keyValues(w, 3, unit.values, error)) return false;
        m.units.push_back(std::move(unit));
        return true;
    }
    if (kind == "drop") {
        if (w.size() < 3 || !validDropKey(w[1])) {
            error = "drop needs GROUP-ENTRY-UNIT (from 1) and prizes";
            return false;
        }
        m.drops.emplace_back(w[1], std::vector<std::string>(w.begin() + 2, w.end()));
        return true;
    }
    if (kind == "prize") {
        if (w.size() < 2) {
            error = "prize needs NAME";
            return false;
        }
        LevelItem item;
        item.name = w[1];
        if (!keyValues(w, 2, item.values, error)) return false;
        m.prizes.push_back(std::move(item));
        return true;
    }
    error = "unknown statement \"" + kind + "\"";
    return false;
}

LevelItem entryItem(const Entry& e) {
    LevelItem item;
    item.name = e.name;
    // Num goes in bare because the parser has made sure it is an integer.
    item.set("Num", e.num).set("Data", quoted(e.data));
    if (!e.npc.empty()) item.set("NpcID", e.npc);
    if (e.hero) item.set("IsHero", "true");
    return item;
}

LevelItem ownerItem(const Owner& o) {
    LevelItem item;
    item.name = o.name;
    std::vector<std::string> soldiers;
    for (const Entry& e : o.soldiers)
        soldiers.push_back(e.name);
    // Only groups carry this flag, written as the number 1 or 0.
    if (!o.army) item.set("Valid", o.valid ? "1" : "0");
    item.set("PosX", o.x).set("PosY", o.y);
    if (!o.appear.empty()) item.set("AppearTime", o.appear);
    item.set("Soldiers", nameList(soldiers));
    return item;
}

// Every unit an entry names exists, each name is one item, every prize a
// drop names is defined.
bool check(const Model& m, std::string& error) {
    // The names set is shared by all kinds, so a prize and a unit may not have the same name
    // either. The other two sets serve the lookups below and must be filled before drops and
    // owners are examined.
    std::set<std::string> names, units, prizes;
    auto unique = [&](const std::string& name) {
        if (names.insert(name).second) return true;
        error = "\"" + name + "\" is defined twice";
        return false;
    };
    // Once unique has passed, the second insert always succeeds; it is there to fill the lookup
    // set.
    for (const Unit& u : m.units)
        if (!unique(u.data) || !units.insert(u.data).second) return false;
    for (const LevelItem& p : m.prizes)
        if (!unique(p.name) || !prizes.insert(p.name).second) return false;
    for (const auto& d : m.drops) {
        if (!unique(d.first)) return false;
        for (const std::string& prize : d.second) {
            if (prizes.count(prize)) continue;
            error = "drop " + d.first + " names the undefined prize \"" + prize + "\"";
            return false;
        }
    }
    for (const Owner& o : m.owners) {
        if (!unique(o.name)) return false;
        for (const Entry& e : o.soldiers) {
            if (!unique(e.name)) return false;
            if (units.count(e.data)) continue;
            error = "soldier " + e.name + " names the undefined unit \"" + e.data + "\"";
            return false;
        }
    }
    return true;
}

void build(const Model& m, LevelData& out) {
    std::set<std::string> armyUnits;
    std::vector<std::string> groupNames, dropKeys;
    for (const Owner& o : m.owners) {
        std::vector<LevelItem>& table = o.army ? out.troops : out.groups;
        table.push_back(ownerItem(o));
        for (const Entry& e : o.soldiers) {
            table.push_back(entryItem(e));
            // Gathered before the units are placed: one used by both an army and a group goes to
            // the troops alone, and one that no soldier names goes to the groups.
            if (o.army) armyUnits.insert(e.data);
        }
        if (!o.army) groupNames.push_back(o.name);
    }
    // The index of group names is put in front of the groups, and is left out when there are none.
    if (!groupNames.empty())
        out.groups.insert(out.groups.begin(), LevelItem{"Groups", {{"Groups", nameList(groupNames)}}});
    // A unit of the army goes with the troops (loaded first); the others
    // with the groups.
    for (const Unit& u : m.units)
        (armyUnits.count(u.data) ? out.troops : out.groups).push_back(LevelItem{u.data, u.values});
    for (const auto& d : m.drops) {
        dropKeys.push_back(d.first);
        out.drops.push_back(LevelItem{d.first, {{d.first, nameList(d.second)}}});
    }
    if (!dropKeys.empty())
        out.drops.insert(out.drops.begin(), LevelItem{"DropList", {{"DropList", nameList(dropKeys)}}});
    // The drops end up as the index of keys, then the drops themselves, then the prizes they name.
    out.drops.insert(out.drops.end(), m.prizes.begin(), m.prizes.end());
}

} // namespace

// Numbers, true and false stay bare and other words are quoted. A bracketed list always holds
// strings and loses empty parts: [1,,b] becomes ["1","b"].
std::string jsonValue(const std::string& word) {
    if (isInteger(word) || isDecimal(word) || word == "true" || word == "false") return word;
    if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
        std::vector<std::string> names;
        std::string inner = word.substr(1, word.size() - 2);
        std::stringstream list(inner);
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) names.push_back(name);
        return nameList(names);
    }
    return quoted(word);
}

// Names and keys are quoted here but values are copied as they are, so they must already be valid
// JSON.
std::string levelJson(const std::vector<LevelItem>& items) {
    std::string out = "{\"level\":{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += (i ? ",\n" : "\n") + quoted(items[i].name) + ":{";
        for (std::size_t k = 0; k < items[i].values.size(); ++k)
            out += (k ? "," : "") + quoted(items[i].values[k].first) + ":" + items[i].values[k].second;
        out += "}";
    }
    return out + "\n}}\n";
}

bool writeLevelFile(const std::string& text, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A file that could not be opened also ends up here as false, since writing to it fails.
    return static_cast<bool>(out);
}

bool parseLevelDescription(const std::string& text, LevelData& out, std::string& error) {
    Model model;
    std::stringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before any line is skipped, so messages give the true place in the text.
        ++number;
        std::stringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // The empty test must come first, as the second reads the first word. Indented comments
        // are skipped too, since leading blanks are gone by now.
        if (w.empty() || w[0][0] == '#') continue;
        if (!parseLine(w, model, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    // These messages carry no line number, because they concern the model as a whole.
    if (!check(model, error)) return false;
    // Cleared first because build only adds to the lists, and earlier contents would otherwise be
    // mixed in.
    out = LevelData();
    build(model, out);
    return true;
}

} // namespace vek2::fixture
