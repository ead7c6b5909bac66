#pragma once

#include <string>

// How the sound code finds its files: through the engine's file utilities,
// along the search paths (the download folder before the package). Names
// are package-relative ("banks/MasterBank.bank").
class CRVAudioFiles {
public:
    CRVAudioFiles() = delete;

    // The resolved path of a name (the name unchanged when no search path holds it).
    static std::string fullPath(const std::string& name);
    // Where to write a name: its resolved path when it exists, else the
    // name under the package folder.
    static std::string pathForWriting(const std::string& name);
    // The bytes of a file, read the way the installed file utilities read
    // (the resource pack and unscrambling included); false when it cannot be read.
    static bool read(const std::string& name, std::string& bytes);
    // The bytes of the resolved file itself, never from the resource pack
    // and never unscrambled.
    static bool readDirect(const std::string& name, std::string& bytes);
};
