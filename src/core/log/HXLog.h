#pragma once

#include <fstream>
#include <string>

// One named process log: an optional copy on standard output and a file in
// the save folder, emptied when the log is created.
class HXLog {
public:
    HXLog(const std::string& saveFolder, const std::string& name, bool debugOutput, bool fileOutput);
    HXLog(const HXLog&) = delete;
    HXLog& operator=(const HXLog&) = delete;

    // Writes the text as it is: no line end is added.
    void logMessage(const char* text);

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    void setTimeStamp(bool timeStamp) { m_bTimeStamp = timeStamp; }
    bool hasFile() const { return m_file.is_open(); }
    const std::string& getName() const { return m_strName; }

private:
    void writeTimeStamp();

    bool m_bEnabled = true;
    bool m_bDebugOutput;
    bool m_bFileOutput;
    bool m_bTimeStamp = false;
    std::string m_strName;
    std::ofstream m_file;
};
