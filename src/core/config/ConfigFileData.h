#pragma once

#include <string>
#include <vector>

// Reads whole data files for the configuration readers: through the file
// utilities (package, resource pack, scrambled files), with a compressed
// container unpacked in memory.
namespace ConfigFileData {

// The full path of a file name along the search paths; unchanged when not found.
std::string fullPath(const std::string& name);

// The writable folder, ending with "/".
std::string writablePath();

// Whether the file utilities find the file (on disk, in the package or in
// the resource pack); asking reports nothing.
bool exists(const std::string& fullPath);

// False (and no bytes) when the file cannot be read or a container does not unpack.
bool read(const std::string& fullPath, std::vector<char>& bytes);

// Unpacks the bytes in place when they are a compressed container; plain
// data is left unchanged. False when a container does not unpack.
bool unpack(std::vector<char>& bytes);

} // namespace ConfigFileData
