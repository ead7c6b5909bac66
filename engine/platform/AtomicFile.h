#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Replaces a file so that, whatever happens while it is written (the
// process is killed, the disk fills), the path holds either its old or its
// new complete contents. The bytes go to "<path>.tmp" beside it; commit
// flushes and syncs that file, renames it over the path and syncs the
// folder. Any failed write, sync or rename makes commit answer false and
// leaves the old file in place; an uncommitted file is removed when the
// writer goes away.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Whether the temporary file could be created.
    bool isOpen() const { return m_fd >= 0; }
    // False once any write has failed (later writes are dropped).
    bool write(const void* data, std::size_t size);
    // Puts what was written so far on the disk while the old file stays,
    // so that a later commit has only the rename left; false on a failure
    // (the new contents are then dropped).
    bool sync();
    bool commit();
    // Drops what was written; the old file stays.
    void discard();

    const std::string& path() const { return m_path; }

    // (tests) Called before every system call that changes the disk (each
    // write, each sync, the rename), so a test can stop the process there.
    using StepHook = std::function<void()>;
    static void setStepHook(StepHook hook);

private:
    bool flushBuffer();

    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    bool m_failed = false;
    bool m_synced = false; // nothing written since the last sync

    std::vector<unsigned char> m_buffer;
};

// The whole of data into path through an AtomicFile; false on any failure.
bool writeFileAtomically(const std::string& path, const void* data, std::size_t size);

} // namespace engine
