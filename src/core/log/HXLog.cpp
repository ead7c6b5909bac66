#include "src/core/log/HXLog.h"

#include <ctime>
#include <iostream>

HXLog::HXLog(const std::string& saveFolder, const std::string& name, bool debugOutput, bool fileOutput)
    : m_bDebugOutput(debugOutput), m_bFileOutput(fileOutput), m_strName(name) {
    if (!m_bFileOutput || saveFolder.empty()) return;
    std::string path = saveFolder;
    if (path.back() != '/') path += '/';
    m_file.open(path + name, std::ios::out | std::ios::trunc | std::ios::binary);
}

void HXLog::writeTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d: ", local.tm_hour, local.tm_min, local.tm_sec);
    m_file << stamp;
}

void HXLog::logMessage(const char* text) {
    if (!m_bEnabled) return;
    if (!text) text = "";
    if (m_bDebugOutput) std::cout << text << std::endl;
    if (m_bFileOutput && m_file.is_open()) {
        if (m_bTimeStamp) writeTimeStamp();
        m_file << text;
        m_file.flush();
    }
}
