/*
 * Maps texture paths to full-resolution sizes and hands one record at a time from the code that
 * knows the path to the code that needs the size. Records come from a JSON list or addScaleInfo,
 * keyed by the path without its root, so one entry serves a texture under either root. pushInfo
 * remembers the match and popInfo takes it. The roots must be set before records are added,
 * because keys are computed at that moment.
 */
#include "src/core/texture/qelResScaleMgr.h"

#include "src/core/texture/qelResScaleInfo.h"

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "engine/platform/FileUtils.h"

#include <rapidjson/document.h>

namespace {

// The root and one "/" after it, when the path begins with the root.
bool stripRoot(const std::string& path, const std::string& root, std::string& out) {
    // An empty root is a prefix of every path, so an unset root is treated as no match.
    if (root.empty() || path.compare(0, root.size(), root) != 0) return false;
    size_t start = root.size();
    if (start < path.size() && path[start] == '/') ++start;
    // With root "/x/assets", the path "/x/assets/ui/a.png" becomes "ui/a.png", the same key as
    // when the root ends in "/".
    out = path.substr(start);
    return true;
}

} // namespace

qelResScaleMgr* qelResScaleMgr::shared() {
    static qelResScaleMgr* s_instance = new qelResScaleMgr();
    return s_instance;
}

void qelResScaleMgr::setResPath(const std::string& firstRoot, const std::string& secondRoot) {
    m_strFirstRoot = firstRoot;
    m_strSecondRoot = secondRoot;
}

std::string qelResScaleMgr::relativeName(const char* path) const {
    if (!path) return {};
    const std::string name(path);
    std::string out;
    // The first root is tried before the second, and only one is removed. A path under neither is
    // returned unchanged, so a path that is already relative serves as its own key.
    if (stripRoot(name, m_strFirstRoot, out) || stripRoot(name, m_strSecondRoot, out)) return out;
    return name;
}

void qelResScaleMgr::initWithScaleSettingJsonFile(const std::string& path) {
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    std::string text;
    if (!files->isFileExist(path) || !files->readFile(path, text)) return;
    if (!engine::checkJsonNesting(text.data(), text.size(), path)) return;
    rapidjson::Document doc;
    // The iterative flag makes rapidjson parse with a loop instead of recursion, so nesting does
    // not use up the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("qelResScaleMgr: %s is not valid JSON", path.c_str());
        return;
    }
    auto list = doc.FindMember("scaleFileArr");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return;
    for (const auto& item : list->value.GetArray()) {
        // A malformed entry is skipped alone; the remaining entries still load.
        if (!item.IsObject()) continue;
        auto file = item.FindMember("filePath");
        auto wh = item.FindMember("wh");
        if (file == item.MemberEnd() || wh == item.MemberEnd() || !file->value.IsString() ||
            !wh->value.IsString())
            continue;
        const engine::Size size = engine::sizeFromString(wh->value.GetString());
        addScaleInfo(file->value.GetString(), size.width, size.height);
    }
}

void qelResScaleMgr::addScaleInfo(const std::string& path, float width, float height) {
    const std::string key = relativeName(path.c_str());
    // The first record for a key wins. Overwriting it would lose the table's reference to the old
    // record, which m_pPushed may also point to.
    if (m_table.count(key)) return;
    m_table[key] = new qelResScaleInfo(engine::Size(width, height));
    ++m_nCount;
}

void qelResScaleMgr::pushInfo(const std::string& path) {
    if (m_table.empty()) return;
    auto it = m_table.find(relativeName(path.c_str()));
    // An unknown path stores null, so a record pushed earlier and never popped cannot be applied
    // to this texture.
    m_pPushed = it == m_table.end() ? nullptr : it->second;
}

qelResScaleInfo* qelResScaleMgr::popInfo() {
    qelResScaleInfo* info = m_pPushed;
    // The caller gets a plain pointer: the table still owns the record, which stays valid until
    // clear().
    m_pPushed = nullptr;
    return info;
}

void qelResScaleMgr::clear() {
    for (auto& [key, info] : m_table)
        info->release();
    m_table.clear();
    m_nCount = 0;
    // The remembered record was one of those just released, so the pointer must not survive the
    // table.
    m_pPushed = nullptr;
}
