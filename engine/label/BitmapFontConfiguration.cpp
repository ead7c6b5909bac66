/*
 * Turns the text of a .fnt file into glyph and kerning tables, and keeps the results in a
 * process-wide cache keyed by full path. parse cuts the text into lines, FntLine splits each into
 * a tag and key=value pairs, and parseLine stores what the tag calls for. Bad glyph, kerning and
 * page lines are dropped one by one; the font as a whole fails only without a common line or an
 * accepted page 0. The cache holds one reference to each configuration and hands out plain
 * pointers, so a user that outlives a removal or purge must retain its own.
 */
#include "engine/label/BitmapFontConfiguration.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <map>

namespace engine {

namespace {

// A value of "key=value" pairs: numbers clamp to a sane range, quoted
// values keep their spaces.
class FntLine {
public:
    explicit FntLine(const std::string& line) { split(line); }
    const std::string& tag() const { return m_tag; }
    bool has(const char* key) const { return m_values.count(key) != 0; }
    std::string text(const char* key) const {
        auto it = m_values.find(key);
        return it == m_values.end() ? std::string() : it->second;
    }
    // A missing key and a value that is not a number both give 0, so callers cannot tell them from
    // a written 0 without has(). Larger values are cut to 16777216 either way, which keeps the
    // conversion to int exact.
    int number(const char* key) const {
        auto it = m_values.find(key);
        if (it == m_values.end()) return 0;
        long v = std::strtol(it->second.c_str(), nullptr, 10);
        constexpr long kLimit = 1 << 24;
        if (v > kLimit) v = kLimit;
        if (v < -kLimit) v = -kLimit;
        return static_cast<int>(v);
    }

private:
    // Reads the tag, then pairs until the line ends. A carriage return counts as a space, so files
    // with CRLF line ends parse alike. When a key is repeated the last value wins.
    void split(const std::string& line) {
        size_t i = 0;
        auto skipSpaces = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
        };
        skipSpaces();
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            m_tag.push_back(line[i++]);
        while (i < line.size()) {
            skipSpaces();
            std::string key;
            while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                key.push_back(line[i++]);
            // A word without '=' is dropped; the scan has already moved past it, so the loop still
            // advances.
            if (i >= line.size() || line[i] != '=') continue;
            ++i;
            std::string value;
            // A quoted value runs to the next quote, or to the line's end if there is none:
            // file="my font.png" keeps its space. There is no escape for a quote inside.
            if (i < line.size() && line[i] == '"') {
                ++i;
                while (i < line.size() && line[i] != '"')
                    value.push_back(line[i++]);
                if (i < line.size()) ++i;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                    value.push_back(line[i++]);
            }
            if (!key.empty()) m_values[key] = value;
        }
    }

    std::string m_tag;
    std::map<std::string, std::string> m_values;
};

// The first character fills the high 32 bits, so order matters: (65, 86) gives 279172874326, while
// (86, 65) gives another key.
std::uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

// A page name must stay inside the font's folder.
bool isSafePageName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    // Compares whole path components, split at either slash. "a/../b.png" is refused at its second
    // component, while "a..b.png" passes because the dots are only part of a name.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Built on first use, so it does not depend on the order in which other statics are set up.
std::map<std::string, BitmapFontConfiguration*>& configurations() {
    static std::map<std::string, BitmapFontConfiguration*> cache;
    return cache;
}

} // namespace

BitmapFontConfiguration* BitmapFontConfiguration::create(const std::string& fntFile) {
    auto* config = new BitmapFontConfiguration();
    if (!config->initWithFNTfile(fntFile)) {
        config->release();
        return nullptr;
    }
    config->autorelease();
    return config;
}

bool BitmapFontConfiguration::initWithFNTfile(const std::string& fntFile) {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string path = files->fullPathForFilename(fntFile);
    std::string text;
    if (!files->readFile(path, text)) {
        log("BitmapFontConfiguration: cannot read %s", fntFile.c_str());
        return false;
    }
    return parse(text, path);
}

bool BitmapFontConfiguration::parse(const std::string& text, const std::string& fntPath) {
    const size_t slash = fntPath.find_last_of("/\\");
    // The slash stays in the folder, so a page name can simply be appended: "fonts/a.fnt" gives
    // "fonts/". A path without a slash gives an empty folder.
    m_folder = slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        parseLine(text.substr(start, end - start));
        start = end + 1;
    }
    // A refused page name leaves m_atlasName empty, so it ends here as well.
    if (!m_hasCommon || m_atlasName.empty()) {
        log("BitmapFontConfiguration: %s has no common line or no page 0", fntPath.c_str());
        return false;
    }
    return true;
}

void BitmapFontConfiguration::parseLine(const std::string& text) {
    const FntLine line(text);
    const std::string& tag = line.tag();
    if (tag == "info") {
        m_fontSize = line.number("size");
    } else if (tag == "common") {
        m_hasCommon = true;
        m_lineHeight = line.number("lineHeight");
        m_base = line.number("base");
        m_scaleW = line.number("scaleW");
        m_scaleH = line.number("scaleH");
        if (line.number("pages") > 1) log("BitmapFontConfiguration: only page 0 of a font is used");
    } else if (tag == "page") {
        // A page line without an id reads as 0 and is taken as the first page.
        if (line.number("id") != 0) return;
        const std::string file = line.text("file");
        if (!isSafePageName(file)) {
            log("BitmapFontConfiguration: page file \"%s\" refused: it must lie in the font's folder",
                file.c_str());
            return;
        }
        m_atlasName = m_folder + file;
    } else if (tag == "char") {
        const long id = line.number("id");
        // Clamping in number() cannot let a huge id through: 16777216 is still above the last code
        // point, 0x10FFFF. Glyphs on other pages are dropped, since only page 0 is loaded.
        if (id < 0 || id > 0x10FFFF || line.number("page") != 0) return;
        BitmapFontChar c;
        c.x = line.number("x");
        c.y = line.number("y");
        c.width = line.number("width");
        c.height = line.number("height");
        c.xOffset = line.number("xoffset");
        c.yOffset = line.number("yoffset");
        c.xAdvance = line.number("xadvance");
        if (c.width < 0 || c.height < 0 || c.x < 0 || c.y < 0) {
            log("BitmapFontConfiguration: char %ld has a negative rectangle; skipped", id);
            return;
        }
        // A second line for the same id replaces the first.
        m_chars[static_cast<char32_t>(id)] = c;
    } else if (tag == "kerning") {
        const int first = line.number("first"), second = line.number("second");
        if (first < 0 || second < 0) return;
        m_kerning[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
            line.number("amount");
    }
}

const BitmapFontChar* BitmapFontConfiguration::charFor(char32_t c) const {
    auto it = m_chars.find(c);
    return it == m_chars.end() ? nullptr : &it->second;
}

// A pair the font does not list needs no correction, hence 0.
int BitmapFontConfiguration::kerningAmount(char32_t first, char32_t second) const {
    auto it = m_kerning.find(kerningKey(first, second));
    return it == m_kerning.end() ? 0 : it->second;
}

BitmapFontConfiguration* BitmapFontCache::configurationFor(const std::string& fntFile) {
    // Names that resolve to the same file share one entry, because the key is the resolved path.
    // removeConfiguration resolves its argument the same way.
    const std::string path = FileUtils::sharedFileUtils()->fullPathForFilename(fntFile);
    auto& cache = configurations();
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    BitmapFontConfiguration* config = BitmapFontConfiguration::create(path);
    // A failure is not cached, so the next request reads the file again.
    if (!config) return nullptr;
    // create returns an autoreleased object; this reference is the cache's own and is dropped in
    // removeConfiguration or purge.
    config->retain();
    cache.emplace(path, config);
    return config;
}

void BitmapFontCache::removeConfiguration(const std::string& fntFile) {
    auto& cache = configurations();
    auto it = cache.find(FileUtils::sharedFileUtils()->fullPathForFilename(fntFile));
    if (it == cache.end()) return;
    it->second->release();
    cache.erase(it);
}

size_t BitmapFontCache::count() {
    return configurations().size();
}

void BitmapFontCache::purge() {
    auto& cache = configurations();
    for (auto& entry : cache)
        entry.second->release();
    cache.clear();
}

} // namespace engine
