/*
 * Parses the line-based text of a bank file into events and strings. The first line that is
 * neither blank nor a comment has to be the header; each later one starts with a keyword that
 * selects its parser. Parsing is all or nothing: the first fault empties both lists.
 */
#include "platform/studio/BankFile.h"

#include <charconv>
#include <sstream>

namespace studio {

namespace {

constexpr const char* kMagic = "studio-bank";
constexpr int kVersion = 1;

// Carriage returns count as blanks, so files with Windows line endings parse the same way.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Splits off the first whitespace-separated word of rest.
std::string nextWord(std::string& rest) {
    rest = trim(rest);
    const auto end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    // The rest keeps its leading blank, which the next nextWord or trim removes.
    rest = end == std::string::npos ? std::string() : rest.substr(end);
    return word;
}

// The whole word has to be a number: 1500 passes, while 1500ms leaves characters over, -1 is
// negative and a value too large for int sets ec.
bool parseLength(const std::string& word, int& length) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, length);
    return ec == std::errc() && ptr == end && length >= 0;
}

bool parseEvent(std::string rest, BankEvent& event) {
    const std::string guid = nextWord(rest);
    const std::string length = nextWord(rest);
    const std::string mode = nextWord(rest);
    // The path is everything after the third word, so it may contain spaces. With 1500 loop
    // event:/Main Theme after the ID, the length is 1500, loop is true and the path is event:/Main
    // Theme.
    event.path = trim(rest);
    if (!parseGuid(guid, event.id) || !parseLength(length, event.lengthMs)) return false;
    if (mode != "once" && mode != "loop") return false;
    event.loop = mode == "loop";
    return !event.path.empty();
}

bool parseString(std::string rest, BankString& entry) {
    const std::string guid = nextWord(rest);
    entry.path = trim(rest);
    return parseGuid(guid, entry.id) && !entry.path.empty();
}

} // namespace

bool BankFile::parse(const std::string& text, std::string* error) {
    events.clear();
    strings.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool headerSeen = false;
    auto fail = [&](const char* what) {
        if (error) *error = "line " + std::to_string(number) + ": " + what;
        events.clear();
        strings.clear();
        return false;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so errors give the line's real
        // position in the text.
        ++number;
        std::string rest = trim(line);
        if (rest.empty() || rest[0] == '#') continue;
        const std::string keyword = nextWord(rest);
        if (!headerSeen) {
            // The version is compared as text, so 1 is accepted but 01 is not.
            if (keyword != kMagic || trim(rest) != std::to_string(kVersion)) return fail("not a studio bank");
            headerSeen = true;
        } else if (keyword == "event") {
            BankEvent event;
            if (!parseEvent(rest, event)) return fail("malformed event");
            events.push_back(std::move(event));
        } else if (keyword == "string") {
            BankString entry;
            if (!parseString(rest, entry)) return fail("malformed string");
            strings.push_back(std::move(entry));
        } else {
            return fail("unknown keyword");
        }
    }
    if (!headerSeen) return fail("not a studio bank");
    return true;
}

} // namespace studio
