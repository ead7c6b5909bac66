#pragma once

#include "platform/studio/Types.h"

#include <string>
#include <vector>

namespace studio {

// One event of a bank: its ID, path, length and whether it loops.
struct BankEvent {
    Guid id;
    std::string path;
    int lengthMs = 0;
    bool loop = false;
};

// A path that a bank names without holding its event (strings banks).
struct BankString {
    Guid id;
    std::string path;
};

// The contents of one bank file (FORMAT.md).
struct BankFile {
    std::vector<BankEvent> events;
    std::vector<BankString> strings;

    // Parses the text; false when it is not a bank file, with the line of
    // the first fault in error.
    bool parse(const std::string& text, std::string* error = nullptr);
};

} // namespace studio
