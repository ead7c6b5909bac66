/*
 * Reads one level's records out of a sectioned text, a line at a time. readLevelFile loads the
 * file and passes its text to readLevel, which cuts it into lines and gives each to readLine. A
 * header line moves m_section on, and value lines become records only while it stands inside the
 * wanted section. Each readLevel starts afresh, so the records are those of the latest read alone.
 */
#include "src/battle/field/CRVAutoAddSprite.h"

#include "engine/platform/FileUtils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A read takes at most this many characters of a line; the rest of a
// longer line is read as a line of its own.
constexpr size_t kReadLength = 99;

// The number of a header line: its first character other than blanks is
// "[" and a "]" follows; blanks and further "[" before the "]" are skipped.
std::optional<int> headerNumber(const std::string& line) {
    const size_t open = line.find_first_not_of(" \t");
    if (open == std::string::npos || line[open] != '[') return std::nullopt;
    const size_t close = line.find(']', open);
    if (close == std::string::npos) return std::nullopt;
    std::string digits;
    for (size_t i = open + 1; i < close; ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '[') digits += line[i];
    // atoi gives 0 when there are no leading digits, so "[ 12 ]" is 12 while "[]" and "[abc]" both
    // count as level 0.
    return std::atoi(digits.c_str());
}

// Empty fields are kept: "1,,3" gives three values, the middle one empty, and "1,2,3," gives four.
// An empty line gives one empty value.
std::vector<std::string> splitAtCommas(const std::string& line) {
    std::vector<std::string> values;
    size_t start = 0;
    for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        values.push_back(line.substr(start, comma - start));
    values.push_back(line.substr(start));
    return values;
}

} // namespace

void CRVAutoAddSprite::readLevel(const std::string& text, int level) {
    m_records.clear();
    m_section = Section::Before;
    size_t start = 0;
    while (start < text.size() && m_section != Section::After) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == std::string::npos ? text.size() : newline + 1;
        const size_t length = std::min(end - start, kReadLength);
        std::string line = text.substr(start, length);
        // Moves on by the piece taken, not to the newline, so a line of 150 characters with its
        // newline comes out as pieces of 99 and 51.
        start += length;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        readLine(line, level);
    }
}

void CRVAutoAddSprite::readLine(const std::string& line, int level) {
    // Tested before the header, so ";[3]" opens no section. The ";" must be the very first
    // character; a blank before it makes the line an ordinary one.
    if (!line.empty() && line[0] == ';') return;
    if (const std::optional<int> number = headerNumber(line)) {
        // A repeated header of the same level keeps the section open. The first header of another
        // level after it ends the reading, so a later section of the wanted level is not reached.
        if (*number == level)
            m_section = Section::Inside;
        else if (m_section == Section::Inside)
            m_section = Section::After;
        return;
    }
    if (m_section != Section::Inside) return;
    const std::vector<std::string> values = splitAtCommas(line);
    // Blank lines also drop out here, as they hold a single value.
    if (values.size() < 3) return;
    Record record;
    record.first = std::atoi(values[0].c_str());
    record.second = static_cast<float>(std::atof(values[1].c_str()));
    record.third = std::atoi(values[2].c_str());
    // Read only from a line of exactly four values; with five or more it is 0.
    record.fourth = values.size() == 4 ? std::atoi(values[3].c_str()) : 0;
    m_records.push_back(record);
}

void CRVAutoAddSprite::readLevelFile(int file, int level) {
    char name[48];
    std::snprintf(name, sizeof name, "map/autoinfo_%d.dwq", file);
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    std::string text;
    if (!files->readFile(files->fullPathForFilename(name), text)) text.clear();
    readLevel(text, level);
}

std::map<int32_t, int32_t> CRVAutoAddSprite::countByFirst() const {
    std::map<int32_t, int32_t> counts;
    // A first value not seen yet starts at 0, so records with first 3, 5 and 3 give 3 twice and 5
    // once.
    for (const Record& record : m_records)
        ++counts[record.first];
    return counts;
}
