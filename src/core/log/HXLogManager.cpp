/*
 * Keeps the process logs by name and funnels engine lines and script prints into the default one.
 * Two locks are taken in a fixed order: first the instance mutex, held while the manager is made,
 * purged, given a folder or written to through the static calls, then the manager's own mutex
 * around the default log's output. The map owns the logs, so pointers from share(), createLog()
 * and getLog() are dead after purge().
 */
#include "src/core/log/HXLogManager.h"

#include "engine/base/Log.h"

#include <string>

HXLogManager* HXLogManager::m_pMe = nullptr;
std::string HXLogManager::m_strSaveFilePath;

namespace {
// Serialises the creation and purge of the manager between threads.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
} // namespace

HXLogManager::HXLogManager() {
    m_pDefaultLog = createLog(kDefaultLogName, false, true);
}

HXLogManager* HXLogManager::share() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!m_pMe) m_pMe = new HXLogManager();
    return m_pMe;
}

void HXLogManager::purge() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    delete m_pMe;
    m_pMe = nullptr;
}

void HXLogManager::setSaveFilePath(const std::string& folder) {
    std::lock_guard<std::mutex> lock(instanceMutex());
    m_strSaveFilePath = folder;
    if (!m_pMe) return;
    std::lock_guard<std::mutex> logs(m_pMe->m_mutex);
    // openIn() returns early for a log whose file is already open, so that log stays in its
    // earlier folder. An empty folder opens nothing, and the kept text goes on waiting.
    for (auto& [name, log] : m_pMe->m_logs)
        log->openIn(folder);
}

void HXLogManager::write(const char* text) {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // The manager is made here and not through share(), which would lock the same non-recursive
    // mutex again and hang the thread.
    if (!m_pMe) m_pMe = new HXLogManager();
    m_pMe->logMessage(text);
}

void HXLogManager::writeLine(const char* text) {
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (!m_pMe) m_pMe = new HXLogManager();
    m_pMe->logLine(text);
}

HXLog* HXLogManager::createLog(const std::string& name, bool debugOutput, bool fileOutput) {
    if (m_logs.count(name)) {
        if (m_pDefaultLog) logMessage((name + " log already exist").c_str());
        return nullptr;
    }
    auto log = std::make_unique<HXLog>(m_strSaveFilePath, name, debugOutput, fileOutput);
    HXLog* raw = log.get();
    m_logs.emplace(name, std::move(log));
    return raw;
}

HXLog* HXLogManager::getLog(const std::string& name) const {
    auto it = m_logs.find(name);
    return it == m_logs.end() ? nullptr : it->second.get();
}

void HXLogManager::logMessage(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pDefaultLog) m_pDefaultLog->logMessage(text);
}

void HXLogManager::logLine(const char* text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pDefaultLog) return;
    m_pDefaultLog->logMessage(text);
    m_pDefaultLog->logMessage("\n");
}

void HXLogManager::installEngineLogHook() {
    // The engine log hands over a line and then its line feed; both are
    // written under one lock, so that lines of different threads never
    // interleave, and the line feed that follows is then skipped.
    engine::setLogHook([](const char* text) {
        // The flag is per thread, so a line feed is paired with the line the same thread sent
        // before it. After "abc", writeLine() has written the text and its line feed and the flag
        // is set; the "\n" that follows clears the flag and writes nothing.
        thread_local bool lineFeedPending = false;
        if (lineFeedPending && text[0] == '\n' && text[1] == '\0') {
            lineFeedPending = false;
            return;
        }
        HXLogManager::writeLine(text);
        lineFeedPending = true;
    });
}

extern "C" void HXLogMassage_c(const char* text) {
    HXLogManager::write(text);
}
