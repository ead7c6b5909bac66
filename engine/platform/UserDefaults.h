#pragma once

#include <map>
#include <string>

namespace engine {

// The application's small settings store: typed values by key, kept in
// "UserDefault.xml" in the writable folder. Values are read from the file on
// first use; a set changes the store, and flush writes it (in one step: the
// file holds the old or the new store, never a part). purge writes what was
// set since the last flush and forgets the store, so the next use reads the
// file again.
//
// The file: <userDefaultRoot><entry key="name">value</entry>...</userDefaultRoot>.
class UserDefaults {
public:
    static constexpr const char* kFileName = "UserDefault.xml";

    static UserDefaults* sharedUserDefaults();
    static void purgeSharedUserDefaults();

    // A missing key, or a value that does not read as the type, gives the
    // default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // False when the file could not be written (the store is kept).
    bool flush();

    static std::string getXMLFilePath();
    static bool isXMLFileExist();

private:
    UserDefaults();
    void load();
    void set(const std::string& key, std::string value);
    const std::string* find(const std::string& key) const;

    std::map<std::string, std::string> m_values;
    bool m_bDirty = false;
};

} // namespace engine
