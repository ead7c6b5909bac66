#pragma once

#include "src/core/log/HXLog.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The process logs by name, with the default log "VEK2.log" that receives
// every engine-log line and every script print.
class HXLogManager {
public:
    static constexpr const char* kDefaultLogName = "VEK2.log";

    // The manager, created on first use; the default log's file opens then,
    // in the save folder of that moment, or once the folder is set.
    static HXLogManager* share();
    static void purge();
    // Sets the save folder; logs still without their file open it there
    // and write what they kept.
    static void setSaveFilePath(const std::string& folder);
    // The text (and for writeLine a line feed after it) to the default log,
    // under the lock that also guards the manager's creation and purge, so
    // that no thread writes through a manager being purged.
    static void write(const char* text);
    static void writeLine(const char* text);
    // Whether a manager exists (never creates one).
    static bool exists() { return m_pMe != nullptr; }

    // Creates and registers a log in the current save folder; null (and a
    // line in the default log) when a log of that name exists.
    HXLog* createLog(const std::string& name, bool debugOutput, bool fileOutput);
    HXLog* getLog(const std::string& name) const;
    HXLog* getDefaultLog() const { return m_pDefaultLog; }
    // Writes the text to the default log under the manager's mutex.
    void logMessage(const char* text);
    // The text and a line feed, under one hold of the mutex.
    void logLine(const char* text);

    // Makes every engine-log line reach the default log.
    static void installEngineLogHook();

    // The folder of the log files (a missing trailing "/" is supplied).
    static std::string m_strSaveFilePath;

private:
    HXLogManager();
    static HXLogManager* m_pMe;

    std::map<std::string, std::unique_ptr<HXLog>> m_logs;
    HXLog* m_pDefaultLog = nullptr;
    std::mutex m_mutex;
};

// C entry used by the script print.
extern "C" void HXLogMassage_c(const char* text);
