#pragma once

#include <string>

namespace engine {

// Text as XML element content or attribute value: "&", "<", ">", the two
// quotes, and line feeds, returns and tabs (so that attribute values keep
// them) become references; every other byte is copied.
std::string xmlEscape(const std::string& text);

} // namespace engine
