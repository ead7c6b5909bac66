#pragma once

#include <functional>

namespace engine {

// Receives failed checks; answers true when it took the message.
using AssertHook = std::function<bool(const char* message, const char* file, const char* function, int line)>;

// Holds the hook through which failed checks reach the script layer.
class ScriptEngineManager {
public:
    static ScriptEngineManager* sharedManager();
    static void purgeSharedManager();
    void setAssertHook(AssertHook hook) { m_hook = std::move(hook); }
    const AssertHook& assertHook() const { return m_hook; }

private:
    AssertHook m_hook;
};

// A failed check: the hook takes the message, or the engine log writes
// "Assert failed: %s" (an empty message writes no line). Execution goes on.
void engineAssert(bool condition, const char* message, const char* file, const char* function, int line);

} // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                                             \
    ::engine::engineAssert(static_cast<bool>(cond), (msg), __FILE__, __func__, __LINE__)
