/*
 * Sends log text to standard output, to a file or, until that file opens, to a bounded buffer in
 * memory. The constructor tries to open the file at once; without a folder, a later openIn() does
 * so and writes the buffered text ahead of new entries. Each file entry is flushed before
 * logMessage() returns.
 */
#include "src/core/log/HXLog.h"

#include <ctime>
#include <iostream>
#include <mutex>
#include <set>

namespace {

// The files this process has opened: only the first opening empties one.
bool firstOpening(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> opened;
    std::lock_guard<std::mutex> lock(mutex);
    // insert() reports true just for a path not yet in the set, so testing and marking are one
    // step under the lock.
    return opened.insert(path).second;
}

} // namespace

HXLog::HXLog(const std::string& saveFolder, const std::string& name, bool debugOutput, bool fileOutput)
    : m_bDebugOutput(debugOutput), m_bFileOutput(fileOutput), m_strName(name) {
    openIn(saveFolder);
}

bool HXLog::openIn(const std::string& saveFolder) {
    if (!m_bFileOutput || m_file.is_open() || saveFolder.empty()) return m_file.is_open();
    std::string path = saveFolder;
    if (path.back() != '/') path += '/';
    path += m_strName;
    const auto mode = firstOpening(path) ? std::ios::trunc : std::ios::app;
    m_file.open(path, std::ios::out | mode | std::ios::binary);
    if (!m_file.is_open()) return false;
    m_file << m_strEarly;
    m_file.flush();
    m_strEarly.clear();
    m_strEarly.shrink_to_fit();
    return true;
}

void HXLog::writeTimeStamp(std::string& out) const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // A stamp such as "09:05:07: " takes 10 characters and a terminator, which fits in 16 bytes.
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d: ", local.tm_hour, local.tm_min, local.tm_sec);
    out += stamp;
}

void HXLog::logMessage(const char* text) {
    if (!m_bEnabled) return;
    if (!text) text = "";
    if (m_bDebugOutput) std::cout << text << std::endl;
    if (!m_bFileOutput) return;
    std::string entry;
    if (m_bTimeStamp) writeTimeStamp(entry);
    entry += text;
    if (m_file.is_open()) {
        m_file << entry;
        m_file.flush();
    } else if (m_strEarly.size() + entry.size() <= kMaxEarlyBytes) {
        // An entry that would pass the limit is dropped whole: with 1048570 bytes kept, one of 10
        // bytes is lost, while a later one of 6 still fits.
        m_strEarly += entry;
    }
}
