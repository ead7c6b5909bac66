#pragma once

#include <fstream>
#include <string>

// One named process log: an optional copy on standard output and a file in
// the save folder. The file is emptied the first time the process opens
// it; a log made again later in the same process (after a purge) appends.
// Text written while no folder is known is kept (up to kMaxEarlyBytes) and
// written once the log opens its file.
class HXLog {
public:
    static constexpr std::size_t kMaxEarlyBytes = 1 << 20;

    HXLog(const std::string& saveFolder, const std::string& name, bool debugOutput, bool fileOutput);
    HXLog(const HXLog&) = delete;
    HXLog& operator=(const HXLog&) = delete;

    // Writes the text as it is: no line end is added.
    void logMessage(const char* text);
    // Opens the file in the folder when it is not open yet and writes the
    // text kept so far; false when no file could be opened.
    bool openIn(const std::string& saveFolder);

    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool isEnabled() const { return m_bEnabled; }
    void setTimeStamp(bool timeStamp) { m_bTimeStamp = timeStamp; }
    bool hasFile() const { return m_file.is_open(); }
    const std::string& getName() const { return m_strName; }

private:
    void writeTimeStamp(std::string& out) const;

    bool m_bEnabled = true;
    bool m_bDebugOutput;
    bool m_bFileOutput;
    bool m_bTimeStamp = false;
    std::string m_strName;
    std::ofstream m_file;
    std::string m_strEarly;
};
