#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// What every unpack of the package's assets shares.
namespace unpack {

// Whether the name is a version file ("version.ini" in any folder).
bool isVersionFile(const std::string& name);

// The names in their order, with the version files moved to the end. An
// unpack writes the version files only after every other file is complete,
// so a start-up that finds the installed version file finds whole files,
// and an unpack cut short is done again at the next start.
std::vector<std::string> versionFilesLast(std::vector<std::string> names);

// Whether a package entry names a file inside the package: not empty, no
// absolute path, no "..", no backslash or zero byte, not a folder.
bool isSafeEntryName(const std::string& name);

// The bytes one unpack may write (limits::kMaxUnpackBytes in all).
class Budget {
public:
    // Takes bytes for the named file; false, with a log line, once the
    // total passes the limit.
    bool take(std::uint64_t bytes, const std::string& name);

private:
    std::uint64_t m_used = 0;
};

} // namespace unpack

} // namespace engine
