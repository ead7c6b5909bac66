#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class SignalReceiver;

// What a receiver needs of the signals it is connected to.
class SignalBase {
public:
    virtual ~SignalBase() = default;
    virtual void disconnect(SignalReceiver* receiver) = 0;

protected:
    static void track(SignalReceiver* receiver, SignalBase* signal);
    static void untrack(SignalReceiver* receiver, SignalBase* signal);
};

// A party that signals call. Its destruction disconnects it from every
// signal, so that no signal calls a receiver that is gone. A copy starts
// without connections.
class SignalReceiver {
public:
    SignalReceiver() = default;
    SignalReceiver(const SignalReceiver&) {}
    SignalReceiver& operator=(const SignalReceiver&) { return *this; }
    virtual ~SignalReceiver() { disconnectAll(); }

    void disconnectAll() {
        while (!m_signals.empty())
            m_signals.back()->disconnect(this);
    }
    std::size_t connectionCount() const { return m_signals.size(); }

private:
    friend class SignalBase;
    std::vector<SignalBase*> m_signals;
};

inline void SignalBase::track(SignalReceiver* receiver, SignalBase* signal) {
    receiver->m_signals.push_back(signal);
}

inline void SignalBase::untrack(SignalReceiver* receiver, SignalBase* signal) {
    auto& list = receiver->m_signals;
    auto it = std::find(list.begin(), list.end(), signal);
    if (it != list.end()) list.erase(it);
}

// Calls its slots in the order they were connected. A receiver has at most
// one slot per signal (connecting again replaces it). Slots connected or
// disconnected during an emission take effect for the next emission, except
// that a disconnected receiver is never called again.
template <class... Args> class Signal : public SignalBase {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() override {
        for (Entry& e : m_slots)
            untrack(e.receiver, this);
    }

    void connect(SignalReceiver* receiver, Slot slot) {
        for (Entry& e : m_slots)
            if (e.receiver == receiver) {
                e.slot = std::move(slot);
                return;
            }
        m_slots.push_back({receiver, std::move(slot), ++m_serial});
        track(receiver, this);
    }
    void disconnect(SignalReceiver* receiver) override {
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
            if (it->receiver == receiver) {
                m_slots.erase(it);
                untrack(receiver, this);
                return;
            }
    }
    bool isConnected(const SignalReceiver* receiver) const {
        for (const Entry& e : m_slots)
            if (e.receiver == receiver) return true;
        return false;
    }
    std::size_t slotCount() const { return m_slots.size(); }

    void emit(Args... args) {
        if (m_slots.empty()) return;
        std::vector<Entry> snapshot = m_slots;
        for (Entry& e : snapshot)
            if (stillConnected(e)) e.slot(args...);
    }

private:
    struct Entry {
        SignalReceiver* receiver;
        Slot slot;
        unsigned serial;
    };
    bool stillConnected(const Entry& entry) const {
        for (const Entry& e : m_slots)
            if (e.serial == entry.serial) return true;
        return false;
    }

    std::vector<Entry> m_slots;
    unsigned m_serial = 0;
};

} // namespace engine
