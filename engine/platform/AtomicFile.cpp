/*
 * Gathers bytes in a buffer, drains them into a temporary file and finally renames that file over
 * the target. Data goes from write through flushBuffer to the descriptor; commit runs sync first
 * unless nothing has been added since the last one. A failure sets m_failed, which nothing resets,
 * so later calls answer false. The descriptor doubles as the state: once it is -1, discard and the
 * destructor have nothing left to do.
 */
#include "engine/platform/AtomicFile.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

namespace {

constexpr std::size_t kChunk = 16 * 1024;

// Built on first use, so a hook can be set however early the call comes.
AtomicFile::StepHook& stepHook() {
    static AtomicFile::StepHook hook;
    return hook;
}

void step() {
    if (stepHook()) stepHook()();
}

// "/data/a.sav" gives "/data", "/a.sav" gives "/" and "a.sav" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable.
void syncFolder(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void AtomicFile::setStepHook(StepHook hook) {
    stepHook() = std::move(hook);
}

AtomicFile::AtomicFile(const std::string& path) : m_path(path), m_tempPath(path + ".tmp") {
    if (path.empty()) {
        m_failed = true;
        return;
    }
    // The temporary file shares the target's folder because rename can not cross file systems.
    // O_TRUNC drops what an interrupted run left there.
    m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        log("can not write %s: %s", path.c_str(), std::strerror(errno));
        m_failed = true;
    }
    m_buffer.reserve(kChunk);
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_tempPath.c_str());
    m_failed = true;
}

bool AtomicFile::flushBuffer() {
    std::size_t done = 0;
    while (!m_failed && done < m_buffer.size()) {
        step();
        // One call may take only part of the buffer, so done moves on and the rest is offered
        // again.
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            log("can not write %s: %s", m_path.c_str(), n < 0 ? std::strerror(errno) : "nothing written");
            m_failed = true;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
    return !m_failed;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (m_failed || m_fd < 0) return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // Room is never zero here, since a full buffer is flushed at once. 40000 bytes into an
        // empty buffer go out as two chunks of 16384, and 7232 stay buffered.
        const std::size_t room = kChunk - m_buffer.size();
        const std::size_t n = size < room ? size : room;
        m_buffer.insert(m_buffer.end(), bytes, bytes + n);
        m_synced = false;
        bytes += n;
        size -= n;
        if (m_buffer.size() == kChunk && !flushBuffer()) return false;
    }
    return true;
}

bool AtomicFile::sync() {
    if (m_failed || m_fd < 0 || !flushBuffer()) {
        discard();
        return false;
    }
    step();
    if (::fsync(m_fd) != 0) {
        log("can not write %s: %s", m_path.c_str(), std::strerror(errno));
        discard();
        return false;
    }
    m_synced = true;
    return true;
}

bool AtomicFile::commit() {
    if (m_failed || m_fd < 0) {
        discard();
        return false;
    }
    if (!m_synced && !sync()) return false;
    // Given up before the close, so the destructor's discard neither closes it twice nor unlinks
    // anything after a successful rename.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        log("can not write %s: %s", m_path.c_str(), std::strerror(errno));
        ::unlink(m_tempPath.c_str());
        m_failed = true;
        return false;
    }
    step();
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        log("can not replace %s: %s", m_path.c_str(), std::strerror(errno));
        ::unlink(m_tempPath.c_str());
        m_failed = true;
        return false;
    }
    syncFolder(m_path);
    return true;
}

bool writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicFile file(path);
    // With size 0 nothing is written, and commit puts an empty file in place.
    if (size > 0 && !file.write(data, size)) return false;
    return file.commit();
}

} // namespace engine
