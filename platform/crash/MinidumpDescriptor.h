#pragma once

#include <cstddef>

namespace crash {

// Where minidumps go: a folder, and the path of the dump being written.
// The path is made without allocating, so that it can be made while a
// crash is handled.
class MinidumpDescriptor {
public:
    static constexpr std::size_t kMaxPath = 1024;

    explicit MinidumpDescriptor(const char* folder);

    const char* directory() const { return m_directory; }
    // The path of the last dump (empty before the first).
    const char* path() const { return m_path; }
    // Makes a new dump file name in the folder: "<folder>/<id>.dmp" with a
    // 32-digit hexadecimal id from the time, the process and a counter.
    void updatePath();

private:
    char m_directory[kMaxPath];
    char m_path[kMaxPath];
    unsigned m_counter = 0;
};

} // namespace crash
