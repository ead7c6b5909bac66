#pragma once

#include <string>

struct lua_State;

// The online parameters: key and value texts kept in "onlineParam.dwq" in
// the save folder, refreshed from the URL that "conf/pic.dwq" names at most
// once per download interval, and announced to scripts by the global
// "onOnlineParamUpdate". A static class.
//
// The parameter file (root "root"): "version" (an integer), "lastCheckTime"
// (seconds since 1970, written here), "online_param"/"download_interval"
// (seconds) and "param", whose children are the parameters (element name =
// key, text = value). A download arrives as "new_onlineParam.dwq" in the
// same format and replaces the parameters only when its version is higher.
class ZRNOnlineParam {
public:
    static constexpr const char* kParamFile = "onlineParam.dwq";
    static constexpr const char* kNewParamFile = "new_onlineParam.dwq";
    static constexpr const char* kUrlFile = "conf/pic.dwq";

    // Reads the URL; with one, loads the parameters and asks for a download
    // when the interval has passed.
    static void init();
    static void loadLocalParamFile();
    static bool checkNeedDownloadOnlineParam();
    static void tryDownloadOnlineParam();
    // The download's completion (first: the URL, second: the file).
    static void downloadCallback(bool success, const std::string& first, const std::string& second,
                                 const std::string& third, const std::string& fourth);
    static bool isNewOnlineParamFile();
    static void copyNewOnlineParamFile();
    static void setUpdateLastCheckTime();
    static void notifyLuaOnlineParamUpdate();

    // The text of the parameter (empty for an element without text); false
    // without parameters or such a parameter.
    static bool getValue(const std::string& key, std::string& value);
    // Script form: (key) -> string or nil.
    static int getValue(lua_State* L);

    static const std::string& getUrl();
    // The path of a file of the save folder: the folder, "/" and the name.
    static std::string paramFilePath(const char* name);
    // Forgets the URL and the parameters.
    static void purge();
};
