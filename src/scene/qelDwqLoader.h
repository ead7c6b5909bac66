#pragma once

#include <vector>

struct lua_State;
class qelDwqLoaderSequence;

// The frame-sliced queue of load requests: once per frame the first
// request advances one step; later requests wait for it to finish.
class qelDwqLoader {
public:
    static qelDwqLoader* shared();
    static void purge();

    // Appends and retains.
    void pushSequence(qelDwqLoaderSequence* sequence);
    // Main thread, once per frame.
    void run();
    std::size_t size() const { return m_sequences.size(); }

    // The main state is closing: its requests are dropped without their
    // callbacks, since their script references die with it.
    static void stateClosing(lua_State* closing);

private:
    qelDwqLoader() = default;
    ~qelDwqLoader();
    void clear();

    std::vector<qelDwqLoaderSequence*> m_sequences; // retained
};
