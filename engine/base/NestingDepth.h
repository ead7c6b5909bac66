#pragma once

#include "engine/base/InputLimits.h"

#include <cstddef>
#include <string>

namespace engine {

// Checks made on outside text before a recursive parser sees it. Each scan
// is a single pass without recursion and never under-counts: text it lets
// through nests no deeper than the limit in the parser's own descent.

// Element nesting of XML text as rapidxml descends it (comments, CDATA,
// processing instructions, DOCTYPE and quoted attribute values are
// skipped as rapidxml skips them). The scan stops at a zero byte.
bool xmlNestingWithin(const char* text, std::size_t length, int limit = limits::kMaxNesting);
// Array and object nesting of JSON text (strings are skipped).
bool jsonNestingWithin(const char* text, std::size_t length, int limit = limits::kMaxNesting);

// The checks above with the log line of a refusal: "refused <what>: nested
// deeper than <limit> levels".
bool checkXmlNesting(const char* text, std::size_t length, const std::string& what);
bool checkJsonNesting(const char* text, std::size_t length, const std::string& what);
void logNestingRefusal(const std::string& what);

} // namespace engine
