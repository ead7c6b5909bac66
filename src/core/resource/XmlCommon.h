#pragma once

#include <string>

// Native access to the scripts' settings object "g_xmlSet" of the main Lua
// state: its methods "set" (key, value) and "get" (key).
void xmlSetCommon(const char* key, const char* value);
// The string that g_xmlSet:get(key) answers; a failed check and "" when it
// answers anything else.
std::string xmlGetCommon(const char* key);
