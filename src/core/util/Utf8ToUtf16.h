#pragma once

#include <string>

// Decodes UTF-8 into UTF-16 (characters beyond U+FFFF as surrogate pairs).
// Answers false, with an empty result, for malformed input.
bool utf8ToUtf16(const std::string& utf8, std::u16string& out);
