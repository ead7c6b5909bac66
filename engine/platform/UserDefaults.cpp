/*
 * Keeps settings as text in a sorted map and converts them at the edges: setters format a value
 * and pass it to set, getters look it up with find and parse it. The shared store is made and
 * loaded on first use. A change only marks the store dirty; flush turns the whole map into XML,
 * and purge calls it when the mark is set.
 */
#include "engine/platform/UserDefaults.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/base/XmlEscape.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

#include <rapidxml/rapidxml.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace engine {

namespace {

std::unique_ptr<UserDefaults> g_shared;

// The whole number text; false for anything else (trailing text included).
template <typename T> bool parseNumber(const std::string& text, T& value) {
    // Needed for the strtod branch: with empty text nothing is read, the stop position equals the
    // end, and 0 would pass as a parsed number.
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    if constexpr (std::is_integral_v<T>) {
        auto [at, error] = std::from_chars(text.data(), end, value);
        // Both tests matter: "12abc" parses without error but stops at the "a", while
        // "99999999999" is read to its end but is out of range for an int.
        return error == std::errc() && at == end;
    } else {
        char* at = nullptr;
        const double parsed = std::strtod(text.c_str(), &at);
        if (at != end) return false;
        value = static_cast<T>(parsed);
        return true;
    }
}

// The shortest text that reads back as the same number.
template <typename T> std::string numberText(T value) {
    // Ample room: the shortest form of a double takes at most 24 characters, such as
    // -1.7976931348623157e+308.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

} // namespace

UserDefaults* UserDefaults::sharedUserDefaults() {
    if (!g_shared) {
        // The constructor is private, so make_unique could not call it; new works inside a member.
        g_shared.reset(new UserDefaults());
        g_shared->load();
    }
    return g_shared.get();
}

void UserDefaults::purgeSharedUserDefaults() {
    if (g_shared && g_shared->m_bDirty) g_shared->flush();
    g_shared.reset();
}

UserDefaults::UserDefaults() = default;

std::string UserDefaults::getXMLFilePath() {
    return FileUtils::sharedFileUtils()->getWritablePath() + kFileName;
}

bool UserDefaults::isXMLFileExist() {
    // With an error code the check doesn't throw; a failed lookup reads as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(getXMLFilePath(), error);
}

// A missing file is an empty store; a damaged or oversized one is logged
// and read as empty (the next flush replaces it).
void UserDefaults::load() {
    const std::string path = getXMLFilePath();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return;
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits::kMaxFileBytes) {
        log("UserDefaults: %s is larger than %zu bytes", path.c_str(), limits::kMaxFileBytes);
        return;
    }
    // The extra zero byte ends the text, as rapidxml takes no length and reads up to a terminator.
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    std::ifstream in(path, std::ios::binary);
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) return;
    // Must come before the parse: rapidxml recurses for nested elements, so very deep nesting
    // could exhaust the stack.
    if (!checkXmlNesting(text.data(), static_cast<std::size_t>(size), path)) return;
    rapidxml::xml_document<char> document;
    try {
        // Parses in place: entities are translated inside the buffer, which undoes the escaping
        // done by flush, and the nodes point into it. The values are therefore copied into strings
        // before the buffer goes.
        document.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        log("UserDefaults: %s is not XML (%s)", path.c_str(), e.what());
        return;
    }
    const rapidxml::xml_node<char>* root = document.first_node("userDefaultRoot");
    if (!root) return;
    // Entries without a key are skipped, and of two with the same key the later wins. The map is
    // filled directly, not through set, so loading leaves the store unmarked.
    for (const auto* entry = root->first_node("entry"); entry; entry = entry->next_sibling("entry")) {
        const auto* key = entry->first_attribute("key");
        if (key)
            m_values[std::string(key->value(), key->value_size())] =
                std::string(entry->value(), entry->value_size());
    }
}

// The pointer leads into the map, so a later set of the same key changes the text it shows.
const std::string* UserDefaults::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefaults::set(const std::string& key, std::string value) {
    std::string& slot = m_values[key];
    // Writing the value already stored doesn't mark the store dirty, which spares purge a needless
    // write.
    if (slot != value) {
        slot = std::move(value);
        m_bDirty = true;
    }
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) const {
    const std::string* value = find(key);
    // Just these two exact words count; "1" or "True" gives the default.
    if (value && *value == "true") return true;
    if (value && *value == "false") return false;
    return defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) const {
    const std::string* text = find(key);
    int value = 0;
    // A stored "3.5" gives the default here, since parsing stops at the point; a stored "3" also
    // reads as a float or double.
    return text && parseNumber(*text, value) ? value : defaultValue;
}

float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) const {
    const std::string* text = find(key);
    float value = 0;
    return text && parseNumber(*text, value) ? value : defaultValue;
}

double UserDefaults::getDoubleForKey(const std::string& key, double defaultValue) const {
    const std::string* text = find(key);
    double value = 0;
    return text && parseNumber(*text, value) ? value : defaultValue;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    const std::string* value = find(key);
    return value ? *value : defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
    set(key, value ? "true" : "false");
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    set(key, numberText(value));
}

void UserDefaults::setFloatForKey(const std::string& key, float value) {
    set(key, numberText(value));
}

void UserDefaults::setDoubleForKey(const std::string& key, double value) {
    set(key, numberText(value));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

bool UserDefaults::flush() {
    // The map is walked in key order, so equal stores give identical files.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>\n";
    for (const auto& [key, value] : m_values)
        text += "<entry key=\"" + xmlEscape(key) + "\">" + xmlEscape(value) + "</entry>\n";
    text += "</userDefaultRoot>\n";
    if (!writeFileAtomically(getXMLFilePath(), text.data(), text.size())) {
        log("UserDefaults: cannot write %s", getXMLFilePath().c_str());
        return false;
    }
    // Cleared only after a successful write, so after a failure the changes still count as
    // unsaved.
    m_bDirty = false;
    return true;
}

} // namespace engine
