#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The script XML module's entity codes: pairs of a plain and an encoded
// form, shared by every Lua state from the module's first opening until
// it is released at exit.
class XmlCodeTable {
public:
    // The table, created with the five standard entities on first use.
    static XmlCodeTable* shared();
    static bool exists();
    static void release();

    // Adds a pair; false when the plain form is already registered.
    bool registerCode(std::string_view plain, std::string_view encoded);
    // Three-digit numeric references, then the codes from last to first.
    std::string decode(std::string_view text) const;
    // The codes from first to last, then bytes of 128 and more as "&#NNN;".
    std::string encode(std::string_view text) const;

private:
    XmlCodeTable();

    std::vector<std::pair<std::string, std::string>> m_codes;
};
