#pragma once

#include "platform/studio/BankFile.h"
#include "platform/studio/Registry.h"
#include "platform/studio/Types.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace studio {

struct BankState {
    std::string path;
    std::vector<EventDescription*> descriptions;
    std::vector<BankString> strings;
    bool sampleData = false;
};

struct DescriptionState {
    Bank* bank = nullptr;
    BankEvent event;
};

struct InstanceState {
    EventDescription* description = nullptr;
    float volume = 1.0f;
    EventCallback callback = nullptr;
    CallbackType mask = 0;
    PlaybackState state = PLAYBACK_STOPPED;
    bool paused = false;
    bool releasing = false;
    double played = 0; // seconds played before the clock last ran on
    double since = 0;  // when the clock last ran on
};

enum class CommandKind { Start, Stop, Pause, Resume, Release };

struct Command {
    CommandKind kind;
    EventInstance* instance;
};

// Everything of one system, guarded by its mutex; the system's thread runs
// the rounds that update and flushCommands ask for and calls callbacks
// with the mutex released. Handle memory is freed only by that thread
// between rounds (or after it has stopped), so a callback never sees a
// handle whose memory was given to another.
class SystemCore : public std::enable_shared_from_this<SystemCore> {
public:
    std::mutex mutex;
    bool initialized = false;
    bool released = false;
    int maxChannels = 0;

    std::vector<Bank*> bankOrder;
    std::unordered_map<Bank*, BankState> banks;
    std::unordered_map<EventDescription*, DescriptionState> descriptions;
    std::map<Guid, EventDescription*> byId;
    std::unordered_map<EventInstance*, InstanceState> instances;
    std::vector<Command> queued;

    // All below: the mutex is held.
    void startThread();
    // Stops and joins the thread; the lock is released while joining.
    void stopThread(std::unique_lock<std::mutex>& lock);
    bool onThread() const { return std::this_thread::get_id() == m_worker.get_id(); }
    // Hands the queued commands over and wakes the thread; the round number to wait for.
    std::uint64_t submit();
    void waitRound(std::unique_lock<std::mutex>& lock, std::uint64_t round);

    Result loadBank(const std::string& path, const BankFile& file, Bank** bank);
    void destroyBank(Bank* bank);
    void destroyAll();
    EventInstance* createInstance(EventDescription* description);
    void freeDead();

private:
    struct Firing {
        EventCallback callback;
        EventInstance* instance;
    };

    void run();
    void runRound(std::unique_lock<std::mutex>& lock);
    void apply(const Command& command, double t, std::vector<Firing>& firings);
    void advance(double t, std::vector<Firing>& firings);
    void finish(EventInstance* handle, InstanceState& state, std::vector<Firing>& firings);
    void destroyInstance(EventInstance* handle);
    void destroyDescription(EventDescription* handle);

    std::thread m_worker;
    bool m_stopping = false;
    std::vector<Command> m_submitted;
    std::uint64_t m_requested = 0;
    std::uint64_t m_finished = 0;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Registry::Dead> m_dead;
};

// Runs f(core, lock) for a live handle with its system's mutex held, or
// answers ERR_INVALID_HANDLE.
template <class F> Result withCore(const void* handle, F&& f) {
    std::shared_ptr<SystemCore> core = Registry::owner(handle);
    if (!core) return ERR_INVALID_HANDLE;
    std::unique_lock<std::mutex> lock(core->mutex);
    if (core->released) return ERR_INVALID_HANDLE;
    return f(*core, lock);
}

} // namespace studio
