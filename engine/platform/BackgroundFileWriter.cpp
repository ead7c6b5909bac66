/*
 * Moves files through two queues: write and create fill m_waiting, a batch taken from it is
 * written, and the open descriptors go to m_unsynced until some thread syncs and closes them.
 * Workers and a caller inside finish run the same step, doNext, which prefers writing to syncing.
 * m_mutex guards both queues and the counters and is released around the slow disk work. m_wake
 * tells workers of new work; m_progress tells callers that room was made or work ended.
 */
#include "engine/platform/BackgroundFileWriter.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// Files written together: their write-back starts for all of them before
// the first is waited for, so that one journal commit and one disk flush
// serve most of them.
constexpr std::size_t kBatch = 32;
static_assert(kBatch <= BackgroundFileWriter::kMaxUnsyncedFiles, "a batch fits beside the unsynced files");

// Reads errno, so it has to run before another call can change it.
void logFailure(const char* what, const std::string& path) {
    log("can not %s %s: %s", what, path.c_str(), std::strerror(errno));
}

// An open file with every byte written and its write-back started; -1
// when it could not be.
int writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logFailure("write", path);
        return -1;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; EIO gives the log a meaningful reason.
            if (n == 0) errno = EIO;
            logFailure("write", path);
            ::close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // The descriptor stays open and passes to the caller, which queues it for syncAndClose.
    return fd;
}

// A file made ahead: nothing to sync.
constexpr int kMadeAhead = -2;

int makeAhead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        logFailure("create", path);
        return -1;
    }
    ::close(fd);
    // Negative but not -1, so writeBatch neither queues it for a sync nor counts it as a failure.
    return kMadeAhead;
}

// A folder's entries are not data: they need the whole sync.
bool syncAndClose(int fd, const std::string& path, bool folder) {
    int result;
    do
        result = folder ? ::fsync(fd) : ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    if (result != 0) logFailure("sync", path);
    // Closed even after a failed sync, so the descriptor is not leaked. A close error is logged
    // only when the sync went well, which keeps it to one message per file.
    const bool closed = ::close(fd) == 0;
    if (!closed && result == 0) logFailure("write", path);
    return result == 0 && closed;
}

} // namespace

BackgroundFileWriter::BackgroundFileWriter() {
    for (Thread& worker : m_workers)
        worker.start([this] { workerLoop(); });
}

// Workers finish the step they are in, then see m_bStop and leave. Only after the joins can
// m_unsynced be walked without the lock.
BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_waiting.clear();
        m_nWaitingBytes = 0;
    }
    m_wake.notify_all();
    for (Thread& worker : m_workers)
        worker.join();
    // Whole files whose sync had not begun.
    for (const Unsynced& file : m_unsynced)
        ::close(file.fd);
}

// Needs the lock held. An empty queue takes a file of any size, otherwise one above the byte limit
// would wait forever. With 60 MiB waiting, 4 MiB more still fit and 5 MiB do not.
bool BackgroundFileWriter::hasRoomFor(std::size_t bytes) const {
    if (m_waiting.empty()) return true;
    return m_waiting.size() < kMaxWaitingFiles && m_nWaitingBytes + bytes <= kMaxWaitingBytes;
}

void BackgroundFileWriter::write(std::string path, std::vector<unsigned char> bytes) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return hasRoomFor(bytes.size()); });
    // Counted before the next line moves the vector away.
    m_nWaitingBytes += bytes.size();
    m_waiting.push_back({std::move(path), std::move(bytes), false});
    m_wake.notify_one();
}

void BackgroundFileWriter::create(std::string path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_progress.wait(lock, [&] { return hasRoomFor(0); });
    m_waiting.push_back({std::move(path), {}, true});
    m_wake.notify_one();
}

void BackgroundFileWriter::syncFolder(const std::string& path) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A folder takes a place in the same queue as written files, so it waits for the same limit.
    m_progress.wait(lock, [this] { return m_unsynced.size() < kMaxUnsyncedFiles; });
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        logFailure("sync", path);
        m_bFailed = true;
        return;
    }
    m_unsynced.push_back({fd, path, true});
    m_wake.notify_one();
}

bool BackgroundFileWriter::hasFailed() {
    return m_bFailed.load();
}

bool BackgroundFileWriter::finish() {
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<File> batch;
    // Also the files the threads write meanwhile are synced here.
    while (true) {
        // When doNext answers false both queues are empty, but a busy thread may still add written
        // files to m_unsynced. The loop therefore ends only once m_nBusy is zero too.
        if (doNext(lock, batch)) continue;
        if (m_nBusy == 0) break;
        m_progress.wait(lock);
    }
    const bool written = !m_bFailed;
    // Cleared so that the next round of files is judged on its own.
    m_bFailed = false;
    return written;
}

bool BackgroundFileWriter::canWrite() const {
    return !m_waiting.empty() && m_unsynced.size() < kMaxUnsyncedFiles;
}

void BackgroundFileWriter::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<File> batch;
    while (true) {
        // The condition is checked before sleeping, so work announced while this thread was busy
        // is not missed.
        m_wake.wait(lock, [this] { return m_bStop || canWrite() || !m_unsynced.empty(); });
        if (m_bStop) break;
        doNext(lock, batch);
    }
}

bool BackgroundFileWriter::doNext(std::unique_lock<std::mutex>& lock, std::vector<File>& batch) {
    if (canWrite()) {
        writeBatch(lock, batch);
        return true;
    }
    if (m_unsynced.empty()) return false;
    Unsynced file = std::move(m_unsynced.front());
    m_unsynced.pop_front();
    // Raised before the lock is released; otherwise finish could find empty queues and return
    // while this sync still runs.
    ++m_nBusy;
    lock.unlock();
    const bool synced = syncAndClose(file.fd, file.path, file.folder);
    lock.lock();
    --m_nBusy;
    if (!synced) m_bFailed = true;
    m_progress.notify_all();
    return true;
}

void BackgroundFileWriter::writeBatch(std::unique_lock<std::mutex>& lock, std::vector<File>& batch) {
    batch.clear();
    // The batch also counts against the unsynced limit: with 60 files unsynced, at most 4 are
    // taken.
    while (!m_waiting.empty() && batch.size() < kBatch &&
           m_unsynced.size() + batch.size() < kMaxUnsyncedFiles) {
        m_nWaitingBytes -= m_waiting.front().bytes.size();
        batch.push_back(std::move(m_waiting.front()));
        m_waiting.pop_front();
    }
    ++m_nBusy;
    // The batch has left the queue, so callers waiting for room can go on while it is being
    // written.
    m_progress.notify_all();
    lock.unlock();
    bool written = true;
    int fds[kBatch];
    for (std::size_t i = 0; i < batch.size(); ++i) {
        fds[i] = batch[i].ahead ? makeAhead(batch[i].path) : writeFile(batch[i].path, batch[i].bytes);
        written = fds[i] != -1 && written;
    }
    lock.lock();
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (fds[i] >= 0) m_unsynced.push_back({fds[i], std::move(batch[i].path), false});
    // Lowered under the same lock that queued the descriptors, so finish sees either a busy thread
    // or the files it left to sync.
    --m_nBusy;
    if (!written) m_bFailed = true;
    // Each thread free to sync takes one of the files just written.
    m_wake.notify_all();
    m_progress.notify_all();
}

} // namespace engine
