/*
 * Serves named settings to scripts from an XML file in the save folder and renews that file from
 * an address read out of another XML file. init() reads the address, loads the saved file and,
 * when the check interval has passed, starts a download under a second name. downloadCallback()
 * puts a newer download in place, stamps the check time, reloads and tells the scripts. getValue()
 * reads the parsed tree held in this file's globals, so it finds nothing until a load has
 * succeeded.
 */
#include "src/online/device/ZRNOnlineParam.h"

#include "engine/base/Assert.h"
#include "engine/base/Clock.h"
#include "engine/base/InputLimits.h"
#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/system/lua_system.h"
#include "src/online/device/ZRN_Download.h"

#include <lua.hpp>
#include <tinyxml2.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::string g_url;
// Owns the tree that g_param points into; the two must be replaced or dropped together.
std::unique_ptr<tinyxml2::XMLDocument> g_document;
const tinyxml2::XMLElement* g_param = nullptr;

// Wall time, because it is compared with a stamp that an earlier run may have saved.
long nowSeconds() {
    return static_cast<long>(engine::Clock::current()->wallMilliseconds() / 1000.0);
}

// A file of the save folder, whole; false when it is missing, empty or
// larger than any file the system reads.
bool readSaveFile(const std::string& path, std::string& out) {
    if (path.empty()) return false;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0) return false;
    if (size > engine::limits::kMaxFileBytes) {
        engine::log("online param: %s is larger than %zu bytes", path.c_str(), engine::limits::kMaxFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    out.assign(static_cast<std::size_t>(size), '\0');
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
}

bool parseSaveFile(const std::string& path, tinyxml2::XMLDocument& document) {
    std::string text;
    // tinyxml2 copies the text it parses, so the document outlives the local buffer.
    return readSaveFile(path, text) && document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

// A missing or empty element counts as 0, as does text that does not start with a number.
long elementNumber(const tinyxml2::XMLElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::strtol(text, nullptr, 10) : 0;
}

// Passes null through, so a path of names can be chained without a test at every level.
const tinyxml2::XMLElement* child(const tinyxml2::XMLNode* node, const char* name) {
    return node ? node->FirstChildElement(name) : nullptr;
}

// The version of a parameter file, false when it has no "root"/"version".
bool fileVersion(const std::string& path, long& version) {
    tinyxml2::XMLDocument document;
    if (!parseSaveFile(path, document)) return false;
    const tinyxml2::XMLElement* element = child(child(&document, "root"), "version");
    if (!element) return false;
    version = elementNumber(element);
    return true;
}

bool writeDocument(const std::string& path, const tinyxml2::XMLDocument& document) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // The printer's size counts its closing zero.
    const std::size_t size = printer.CStrSize() > 0 ? static_cast<std::size_t>(printer.CStrSize() - 1) : 0;
    return engine::writeFileAtomically(path, printer.CStr(), size);
}

} // namespace

// Without the shell's assets folder there is no save folder: an empty
// path, never one relative to the working folder.
std::string ZRNOnlineParam::paramFilePath(const char* name) {
    if (StartupFiles::getAssetsPath().empty()) return std::string();
    return lua_system::saveFilePath() + "/" + name;
}

void ZRNOnlineParam::init() {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    std::string text;
    g_url.clear();
    tinyxml2::XMLDocument document;
    if (files->readFile(files->fullPathForFilename(kUrlFile), text) &&
        document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) {
        const tinyxml2::XMLElement* url = child(child(&document, "pic"), "onlineParamUrl");
        if (url && url->GetText()) g_url = url->GetText();
    }
    if (g_url.empty()) return;
    // Loaded first, so the saved values are there whether or not a download follows or succeeds.
    loadLocalParamFile();
    if (checkNeedDownloadOnlineParam()) tryDownloadOnlineParam();
}

void ZRNOnlineParam::loadLocalParamFile() {
    // Cleared first, since the next line destroys the tree it may point into.
    g_param = nullptr;
    g_document = std::make_unique<tinyxml2::XMLDocument>();
    if (parseSaveFile(paramFilePath(kParamFile), *g_document))
        g_param = child(child(g_document.get(), "root"), "param");
    if (!g_param) g_document.reset();
}

bool ZRNOnlineParam::checkNeedDownloadOnlineParam() {
    tinyxml2::XMLDocument document;
    if (!parseSaveFile(paramFilePath(kParamFile), document)) return true;
    const tinyxml2::XMLElement* root = child(&document, "root");
    const tinyxml2::XMLElement* online = child(root, "online_param");
    if (!root || !online) return true;
    const long last = elementNumber(child(root, "lastCheckTime"));
    const long interval = elementNumber(child(online, "download_interval"));
    // With a last check at 1000 and an interval of 600, 1599 is too early and 1600 is due. A
    // missing interval counts as 0.
    return nowSeconds() - last >= interval;
}

// The download lands in the save folder, which is made first.
void ZRNOnlineParam::tryDownloadOnlineParam() {
    if (!StartupFiles::getAssetsPath().empty()) StartupFiles::createDirectory(lua_system::saveFilePath());
    // Stored under the second name, so the current file stays in place until the versions have
    // been compared.
    ZRN_Download::downloadFile(g_url, paramFilePath(kNewParamFile), "", "",
                               &ZRNOnlineParam::downloadCallback);
}

void ZRNOnlineParam::downloadCallback(bool success, const std::string&, const std::string&,
                                      const std::string&, const std::string&) {
    // A failed download leaves the check time alone, so it does not put off the next attempt.
    if (!success || !isNewOnlineParamFile()) return;
    copyNewOnlineParamFile();
    // Must follow the copy, which replaces the whole file and with it the earlier stamp.
    setUpdateLastCheckTime();
    // Reloaded before the notice, so that scripts reading values in their handler get them from
    // the reloaded file.
    loadLocalParamFile();
    notifyLuaOnlineParamUpdate();
}

bool ZRNOnlineParam::isNewOnlineParamFile() {
    const std::string current = paramFilePath(kParamFile);
    std::error_code error;
    if (current.empty()) return false;
    // With no current file there is no version to compare, so the download counts as new.
    if (!std::filesystem::exists(current, error)) return true;
    long currentVersion = 0, newVersion = 0;
    const bool newer = fileVersion(current, currentVersion) &&
                       fileVersion(paramFilePath(kNewParamFile), newVersion) && currentVersion < newVersion;
    // The check took place even though nothing changed, so the interval starts again. Equal
    // versions, such as 3 and 3, end here, as does a version that cannot be read.
    if (!newer) setUpdateLastCheckTime();
    return newer;
}

// The new file replaces the current one in one step: a copy cut short
// leaves the old parameters, never a half-written file.
void ZRNOnlineParam::copyNewOnlineParamFile() {
    std::string text;
    const std::string source = paramFilePath(kNewParamFile);
    if (!readSaveFile(source, text)) {
        ENGINE_ASSERT(false, ("copyNewOnlineParamFile ! cannot read " + source).c_str());
        return;
    }
    const std::string target = paramFilePath(kParamFile);
    if (target.empty() || !engine::writeFileAtomically(target, text.data(), text.size()))
        ENGINE_ASSERT(false, ("copyNewOnlineParamFile ! cannot write " + target).c_str());
}

void ZRNOnlineParam::setUpdateLastCheckTime() {
    const std::string path = paramFilePath(kParamFile);
    // Works on a fresh parse from disk and writes it back whole. The loaded tree keeps its older
    // stamp, which getValue() does not read, as it looks only under "param".
    tinyxml2::XMLDocument document;
    if (!parseSaveFile(path, document)) return;
    tinyxml2::XMLElement* root = document.FirstChildElement("root");
    if (!root) return;
    tinyxml2::XMLElement* last = root->FirstChildElement("lastCheckTime");
    if (!last) last = root->InsertNewChildElement("lastCheckTime");
    last->SetText(std::to_string(nowSeconds()).c_str());
    if (!writeDocument(path, document)) engine::log("online param: cannot write %s", path.c_str());
}

void ZRNOnlineParam::notifyLuaOnlineParamUpdate() {
    lua_callFunction("onOnlineParamUpdate");
}

// An element without text gives true and an empty string; a missing one gives false and leaves
// value as it was.
bool ZRNOnlineParam::getValue(const std::string& key, std::string& value) {
    const tinyxml2::XMLElement* element = key.empty() ? nullptr : child(g_param, key.c_str());
    if (!element) return false;
    const char* text = element->GetText();
    value = text ? text : "";
    return true;
}

int ZRNOnlineParam::getValue(lua_State* L) {
    std::string value;
    // lua_tostring would also accept a number and turn it into a string on the stack; the type
    // test makes such a key answer nil instead.
    const char* key = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
    if (key && getValue(key, value))
        lua_pushlstring(L, value.data(), value.size());
    else
        lua_pushnil(L);
    return 1;
}

const std::string& ZRNOnlineParam::getUrl() {
    return g_url;
}

void ZRNOnlineParam::purge() {
    g_url.clear();
    // Dropped before its tree, so getValue() finds nothing until the next successful load.
    g_param = nullptr;
    g_document.reset();
}
