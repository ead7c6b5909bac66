/*
 * Prepares zero-terminated XML text and parses it with rapidxml, whose nodes point into the
 * caller's buffer, so that buffer must outlive the document and keep its size.
 */
#include "src/core/config/ConfigXmlFile.h"

#include "src/core/config/ConfigFileData.h"

#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"

namespace ConfigXmlFile {

bool load(const std::string& fullPath, std::vector<char>& buffer) {
    if (!ConfigFileData::read(fullPath, buffer)) return false;
    buffer.push_back('\0');
    return true;
}

bool parseInPlace(rapidxml::xml_document<char>& document, std::vector<char>& buffer, const char* what) {
    if (buffer.empty() || buffer.back() != '\0') buffer.push_back('\0');
    document.clear();
    // Checked before parsing because rapidxml descends into nested elements recursively, and deep
    // input could exhaust the stack.
    if (!engine::checkXmlNesting(buffer.data(), buffer.size(), what)) return false;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        engine::log("xml parse error: %s", error.what());
        document.clear();
        return false;
    }
    return true;
}

} // namespace ConfigXmlFile
