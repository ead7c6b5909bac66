#pragma once

#include <string>

// The text of an XML file for the script XML module: read through the file
// utilities, a compressed container decoded, "ZRN#" scrambling removed,
// cut at the first zero byte. False when the file cannot be read; a
// container that does not decode reports a failed check and gives "".
bool luaXmlReadFile(const char* path, std::string& text);

// The same for bytes already in memory.
void luaXmlTextFromBytes(unsigned char* bytes, size_t length, std::string& text);
