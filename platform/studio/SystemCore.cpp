/*
 * Runs a system's playback on its own thread, in rounds. submit moves commands from queued to
 * m_submitted; a round applies them, advances the clocks, makes the collected callbacks with the
 * mutex released, then destroys released instances and frees dead handles. m_requested and
 * m_finished number the rounds, which is how a waiting caller knows its commands are done.
 * Destroying a bank takes its descriptions and their instances with it, but their memory stays
 * allocated until freeDead.
 */
#include "platform/studio/SystemCore.h"

#include "engine/base/SignalStack.h"
#include "platform/studio/Bank.h"
#include "platform/studio/EventDescription.h"
#include "platform/studio/EventInstance.h"

#include <algorithm>
#include <chrono>

namespace studio {

namespace {
// How often the thread looks at the clock between requested rounds.
constexpr auto kIdleWake = std::chrono::milliseconds(5);
} // namespace

void SystemCore::startThread() {
    m_stopping = false;
    m_worker = std::thread([this] {
        engine::ensureThreadSignalStack();
        run();
    });
}

void SystemCore::stopThread(std::unique_lock<std::mutex>& lock) {
    if (!m_worker.joinable()) return;
    m_stopping = true;
    m_wake.notify_all();
    m_done.notify_all();
    // The thread needs the mutex to leave its wait or end its round, so joining with it held would
    // deadlock.
    lock.unlock();
    m_worker.join();
    lock.lock();
}

std::uint64_t SystemCore::submit() {
    m_submitted.insert(m_submitted.end(), queued.begin(), queued.end());
    queued.clear();
    ++m_requested;
    m_wake.notify_all();
    return m_requested;
}

void SystemCore::waitRound(std::unique_lock<std::mutex>& lock, std::uint64_t round) {
    // Stopping also ends the wait, because the requested round may then never run.
    m_done.wait(lock, [&] { return m_finished >= round || m_stopping; });
}

void SystemCore::run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, kIdleWake, [&] { return m_stopping || m_requested > m_finished; });
        if (m_stopping) break;
        // Also reached when the wait times out, so events come to their end without any update
        // call.
        runRound(lock);
    }
}

void SystemCore::runRound(std::unique_lock<std::mutex>& lock) {
    // Read before the mutex is released: if a callback submits round 4 while round 3 runs,
    // m_finished becomes 3 and the next round starts at once.
    const std::uint64_t target = m_requested;
    std::vector<Command> commands;
    commands.swap(m_submitted);
    const double t = now();
    std::vector<Firing> firings;
    for (const Command& command : commands)
        apply(command, t, firings);
    advance(t, firings);

    // Callbacks may call back into the API, which locks this mutex.
    lock.unlock();
    for (const Firing& f : firings)
        f.callback(kCallbackFinished, f.instance, nullptr);
    lock.lock();

    // Collected first, since erasing inside the loop would invalidate its iterator.
    std::vector<EventInstance*> gone;
    for (auto& [handle, state] : instances)
        if (state.releasing && state.state == PLAYBACK_STOPPED) gone.push_back(handle);
    for (EventInstance* handle : gone)
        destroyInstance(handle);
    // Comes after the callbacks, so the handles passed to them were still allocated even if their
    // bank was unloaded meanwhile.
    freeDead();
    m_finished = std::max(m_finished, target);
    m_done.notify_all();
}

void SystemCore::apply(const Command& command, double t, std::vector<Firing>& firings) {
    auto it = instances.find(command.instance);
    // The instance may have been destroyed after the command was queued.
    if (it == instances.end()) return;
    InstanceState& s = it->second;
    switch (command.kind) {
    case CommandKind::Start:
        s.state = PLAYBACK_PLAYING;
        s.played = 0;
        s.since = t;
        break;
    case CommandKind::Stop:
        if (s.state != PLAYBACK_STOPPED) finish(command.instance, s, firings);
        break;
    case CommandKind::Pause:
        // Saves the time run so far: started at 10 and paused at 12, played is 2; resumed at 15,
        // the clock at 16 gives 2 + 1 = 3 seconds.
        if (!s.paused && s.state == PLAYBACK_PLAYING) s.played += t - s.since;
        s.paused = true;
        break;
    case CommandKind::Resume:
        // Resuming an instance that is not paused must leave since alone, or the time run so far
        // would be lost.
        if (s.paused) s.since = t;
        s.paused = false;
        break;
    case CommandKind::Release:
        s.releasing = true;
        break;
    }
}

void SystemCore::advance(double t, std::vector<Firing>& firings) {
    for (auto& [handle, s] : instances) {
        if (s.state != PLAYBACK_PLAYING || s.paused) continue;
        const BankEvent& event = descriptions.at(s.description).event;
        if (event.loop) continue;
        // A microsecond of slack absorbs the rounding of clock differences.
        const double playedMs = (s.played + (t - s.since)) * 1000.0;
        // An unpaused event of length 0 finishes in the same round that starts it.
        if (playedMs + 1e-3 >= event.lengthMs) finish(handle, s, firings);
    }
}

void SystemCore::finish(EventInstance* handle, InstanceState& state, std::vector<Firing>& firings) {
    state.state = PLAYBACK_STOPPED;
    state.played = 0;
    // Only recorded here, because the mutex is held; runRound makes the call.
    if (state.callback && (state.mask & kCallbackFinished)) firings.push_back({state.callback, handle});
}

Result SystemCore::loadBank(const std::string& path, const BankFile& file, Bank** bank) {
    for (Bank* loaded : bankOrder) {
        if (banks.at(loaded).path == path) {
            *bank = loaded;
            return ERR_BANK_ALREADY_LOADED;
        }
    }
    // Checked for the whole file before anything is added, so a refused bank leaves nothing
    // behind.
    for (const BankEvent& event : file.events)
        if (byId.count(event.id)) return ERR_EVENT_ALREADY_LOADED;

    auto self = shared_from_this();
    Bank* handle = Registry::newBank(self);
    BankState& state = banks[handle];
    state.path = path;
    state.strings = file.strings;
    for (const BankEvent& event : file.events) {
        if (byId.count(event.id)) continue; // a bank listing one ID twice keeps the first
        EventDescription* description = Registry::newDescription(self);
        descriptions[description] = DescriptionState{handle, event};
        byId[event.id] = description;
        state.descriptions.push_back(description);
    }
    bankOrder.push_back(handle);
    *bank = handle;
    return OK;
}

EventInstance* SystemCore::createInstance(EventDescription* description) {
    EventInstance* handle = Registry::newInstance(shared_from_this());
    instances[handle].description = description;
    return handle;
}

void SystemCore::destroyInstance(EventInstance* handle) {
    instances.erase(handle);
    Registry::forget(handle);
    m_dead.push_back(Registry::deadInstance(handle));
}

void SystemCore::destroyDescription(EventDescription* handle) {
    std::vector<EventInstance*> owned;
    for (auto& [instance, state] : instances)
        if (state.description == handle) owned.push_back(instance);
    for (EventInstance* instance : owned)
        destroyInstance(instance);
    // Reads the ID from the description's entry, so it must come before that entry is erased.
    byId.erase(descriptions.at(handle).event.id);
    descriptions.erase(handle);
    Registry::forget(handle);
    m_dead.push_back(Registry::deadDescription(handle));
}

void SystemCore::destroyBank(Bank* bank) {
    for (EventDescription* description : banks.at(bank).descriptions)
        destroyDescription(description);
    banks.erase(bank);
    bankOrder.erase(std::find(bankOrder.begin(), bankOrder.end(), bank));
    Registry::forget(bank);
    m_dead.push_back(Registry::deadBank(bank));
}

void SystemCore::destroyAll() {
    while (!bankOrder.empty())
        destroyBank(bankOrder.back());
    queued.clear();
    m_submitted.clear();
}

void SystemCore::freeDead() {
    for (const Registry::Dead& dead : m_dead)
        dead.free(dead.handle);
    m_dead.clear();
}

} // namespace studio
