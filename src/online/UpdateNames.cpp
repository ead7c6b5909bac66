/*
 * Walks a name component by component and refuses it at the first one that is not a plain folder
 * or file name.
 */
#include "src/online/UpdateNames.h"

bool isConfinedUpdateName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    if (name.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        // "a//b" fails here on its empty middle part, while the empty tail of "a/" is left to the
        // last line.
        if (part == ".." || part == "." || (part.empty() && end != name.size())) return false;
        start = end + 1;
    }
    return name.back() != '/';
}
