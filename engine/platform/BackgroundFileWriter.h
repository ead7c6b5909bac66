#pragma once

#include "engine/platform/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Writes files and puts them on the disk (data synced) on threads of its
// own, so that a writer of many files neither waits for the disk after each
// one nor stalls its frames behind the file system's journal. Only names
// and bytes cross to the threads; they call nothing of their callers.
class BackgroundFileWriter {
public:
    // What may wait to be written at most; handing over more waits for
    // room (a single larger file waits until nothing else does).
    static constexpr std::size_t kMaxWaitingFiles = 256;
    static constexpr std::size_t kMaxWaitingBytes = 64 * 1024 * 1024;
    // Files written and folders waiting for their sync at most (each holds
    // a descriptor).
    static constexpr std::size_t kMaxUnsyncedFiles = 64;
    // Threads, so that the syncs of several files wait for the disk together
    // (it serves them with fewer flushes) while the next files are written.
    static constexpr int kWorkers = 4;

    BackgroundFileWriter();
    // Drops the files still waiting and waits for those being written.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // Creates or replaces the file at path (whose folder exists). Files
    // are written in no set order: a path is written once between finishes
    // (and made ahead at most once before).
    void write(std::string path, std::vector<unsigned char> bytes);
    // Makes the empty file at path ahead of its bytes (a file already there
    // stays as it is), so that writing and syncing it later changes no
    // folder: where a new file's sync also writes its folder, syncs of
    // files made ahead find that folder already written.
    void create(std::string path);
    // Puts the folder's entries on the disk, beside the other syncs; the
    // next finish answers for it too.
    void syncFolder(const std::string& path);
    // Whether a file handed over since the last finish could not be written
    // or synced (without waiting).
    bool hasFailed();
    // Waits until every file handed over is written and on the disk; false
    // when one of them (since the last finish) could not be. The calling
    // thread writes and syncs files beside the threads meanwhile.
    bool finish();

private:
    struct File {
        std::string path;
        std::vector<unsigned char> bytes;
        bool ahead; // made empty ahead of its bytes
    };

    // A file written whole, its write-back started, or a folder, not yet
    // synced.
    struct Unsynced {
        int fd;
        std::string path;
        bool folder;
    };

    void workerLoop();
    bool canWrite() const;
    // Writes the next waiting files, or else syncs the next written one,
    // with the lock released meanwhile; false when there is neither.
    // batch is the caller's room for the files it takes.
    bool doNext(std::unique_lock<std::mutex>& lock, std::vector<File>& batch);
    void writeBatch(std::unique_lock<std::mutex>& lock, std::vector<File>& batch);
    bool hasRoomFor(std::size_t bytes) const;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<File> m_waiting;
    std::size_t m_nWaitingBytes = 0;
    std::deque<Unsynced> m_unsynced;
    int m_nBusy = 0; // threads writing or syncing
    // Written under the lock; read without it, every frame, by hasFailed.
    std::atomic<bool> m_bFailed{false};
    bool m_bStop = false;
    Thread m_workers[kWorkers];
};

} // namespace engine
