/*
 * Holds the parts of qelUtil that need neither Lua nor engine containers: a stopwatch, a PVR
 * switch, string helpers, file output and the logout hook. The stopwatch start, the switch and the
 * hook are file-level variables without a lock, shared by all callers. Saving a file builds its
 * folders first and then purges the path cache, which reading the version also does before its
 * look-up.
 */
#include "src/core/util/qelUtil.h"

#include "src/core/resource/FileOutputStream.h"
#include "src/core/resource/ResourceFile.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Until the first push this is 0, so a pop would answer the whole wall-clock time.
double g_fUseTimeStart = 0;
bool g_bUsePvr = true;
qelUtil::LogoutHook g_exitSdkLogout = nullptr;

constexpr const char* kBlanks = " \n\r\t";

// A folder that exists but cannot be opened also answers false; creatMultiDir() then tries mkdir,
// which fails without harm to the folder.
bool folderOpens(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

} // namespace

double qelUtil::getCurrentTime() {
    return engine::Clock::current()->wallMilliseconds();
}

void qelUtil::useTimePush() {
    g_fUseTimeStart = getCurrentTime();
}

double qelUtil::useTimePop() {
    return getCurrentTime() - g_fUseTimeStart;
}

void qelUtil::resSetUsePvr(bool use) {
    g_bUsePvr = use;
}

bool qelUtil::resGetIsUsePvr() {
    return g_bUsePvr;
}

void qelUtil::splitStringList(const std::string& text, const std::string& separator,
                              std::vector<std::string>& list) {
    list.clear();
    if (separator.empty() || text.empty()) return;
    // The added separator closes the last piece, so the loop needs no special case for it: "a,b"
    // becomes "a,b," and gives "a" and "b", while "a," gives "a" and an empty piece.
    std::string copy = text + separator;
    std::size_t position = 0;
    while (position < copy.size()) {
        std::size_t found = copy.find(separator, position);
        if (found == std::string::npos) break;
        list.push_back(copy.substr(position, found - position));
        position = found + separator.size();
    }
}

std::string& qelUtil::trim(std::string& text) {
    std::size_t first = text.find_first_not_of(kBlanks);
    // Text made only of blanks has no first character to keep, so it becomes empty.
    if (first == std::string::npos) {
        text.clear();
        return text;
    }
    std::size_t last = text.find_last_not_of(kBlanks);
    text = text.substr(first, last - first + 1);
    return text;
}

bool qelUtil::endWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a suffix longer
    // than the text. An empty suffix matches.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void qelUtil::creatMultiDir(const char* path, bool stripFileName) {
    if (!path) return;
    std::string copy = path;
    if (stripFileName) {
        std::size_t cut = copy.rfind('/');
        // A backslash is looked for only when the path has no slash. With neither, the path is a
        // bare file name and there is no folder to create.
        if (cut == std::string::npos) cut = copy.rfind('\\');
        copy = cut == std::string::npos ? std::string() : copy.substr(0, cut + 1);
    }
    if (copy.empty()) return;
    // The closing separator makes the loop reach the last folder as well.
    if (copy.back() != '/' && copy.back() != '\\') copy += '/';
    // Starts at 1 so that a leading slash does not produce an empty name: "/a/b/" tries "/a", then
    // "/a/b". Parents come first because mkdir creates a single level. Its result is not checked
    // here; saveFile() learns of a failure when the stream does not open.
    for (std::size_t i = 1; i < copy.size(); ++i) {
        if (copy[i] != '/' && copy[i] != '\\') continue;
        std::string folder = copy.substr(0, i);
        if (!folderOpens(folder)) mkdir(folder.c_str(), 0755);
    }
}

bool qelUtil::saveFile(const char* path, const unsigned char* data, int length) {
    if (!data || !path) return false;
    creatMultiDir(path, true);
    FileOutputStream stream(path);
    if (!stream.isOpen()) return false;
    stream.write(data, 0, length);
    const bool saved = stream.close() == 0;
    // A new file may stand in front of one resolved earlier.
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    return saved;
}

std::string qelUtil::getCurResVersion() {
    // A download may have brought a newer "version.ini" since the last look-up.
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    std::vector<unsigned char> bytes;
    if (!readResourceFile("version.ini", bytes)) return std::string();
    std::string version;
    for (unsigned char byte : bytes) {
        // Line ends of either kind and a zero byte stop the copy: "1.2" followed by a carriage
        // return and a line feed gives "1.2". The limit counts bytes.
        if (byte == '\n' || byte == '\r' || byte == '\0' || version.size() == 255) break;
        version.push_back(static_cast<char>(byte));
    }
    return version;
}

void qelUtil::exitSDK() {
    engine::log("exit sdk!");
    // Without an installed hook the call only logs.
    if (g_exitSdkLogout) g_exitSdkLogout();
}

void qelUtil::setExitSdkLogout(LogoutHook logout) {
    g_exitSdkLogout = logout;
}
