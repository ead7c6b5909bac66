/*
 * Orders and checks the names of package entries and caps the bytes an unpack writes.
 */
#include "engine/platform/Unpack.h"

#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"

#include <algorithm>

namespace engine::unpack {

bool isVersionFile(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    // The whole last component must match: "a/version.ini" is compared from index 2, and
    // "myversion.ini" fails.
    return name.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, "version.ini") == 0;
}

std::vector<std::string> versionFilesLast(std::vector<std::string> names) {
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return !isVersionFile(name); });
    return names;
}

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // For the last component find gives npos, min clamps it to the size, and start then passes
        // the size and ends the loop.
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

bool Budget::take(std::uint64_t bytes, const std::string& name) {
    // Subtracting from the limit, not adding to the total, keeps a huge size from wrapping round.
    if (bytes > limits::kMaxUnpackBytes - std::min(m_used, limits::kMaxUnpackBytes)) {
        log("refused the package: unpacking %s passes the limit of %llu bytes", name.c_str(),
            static_cast<unsigned long long>(limits::kMaxUnpackBytes));
        // One refusal uses up the budget, so later non-empty files are refused too.
        m_used = limits::kMaxUnpackBytes;
        return false;
    }
    m_used += bytes;
    return true;
}

} // namespace engine::unpack
