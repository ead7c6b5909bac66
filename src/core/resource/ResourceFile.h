#pragma once

#include <cstddef>
#include <vector>

// Reads of resource files through the file utilities (search paths, the
// package, the resource pack, unscrambling of marked files).
bool readResourceFile(const char* path, std::vector<unsigned char>& out);
bool resourceFileExists(const char* path);
