#pragma once

#include <string>

namespace engine {

// UTF-8 text as code points; a malformed byte becomes U+FFFD.
std::u32string utf8ToUtf32(const std::string& text);
std::string utf32ToUtf8(const std::u32string& text);

} // namespace engine
