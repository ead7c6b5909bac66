/*
 * Keeps named, indexed integers of a battle so that a later run can be given the same values.
 * While recording, track() stores them in a JSON document that getRecord() writes out; while
 * replaying, it reads them from configuration set 5, which readText() or readFile() has to fill
 * first. Text handed to readText() is parsed, rebuilt with only the accepted members and then
 * loaded. The mode decides which half acts, so callers use the same track() call in both runs.
 */
#include "src/battle/field/CRVRecord.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/NestingDepth.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>

namespace {

CRVRecord* g_record = nullptr;
constexpr int kReplaySet = 5;

std::string writeCompact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer(nullptr, 256);
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Accepts one to ten characters, digits with an optional leading minus: "-1" and "007" pass, "-"
// and "1a" do not. The minus counts towards the ten.
bool isDecimalIndex(const rapidjson::Value& name) {
    const char* s = name.GetString();
    rapidjson::SizeType n = name.GetStringLength();
    if (n == 0 || n > 10) return false;
    for (rapidjson::SizeType i = 0; i < n; ++i)
        if ((s[i] < '0' || s[i] > '9') && !(i == 0 && s[i] == '-' && n > 1)) return false;
    return true;
}

// The record text reduced to what a replay may carry: under "Track", objects
// whose members are decimal indices holding 32-bit integers. Anything else
// in a text from outside is dropped.
bool sanitizedRecord(const char* text, std::string& out) {
    // The depth is checked on the raw text before it is parsed, and the iterative flag keeps the
    // parser from recursing, so deep nesting cannot exhaust the stack.
    if (!engine::checkJsonNesting(text, std::strlen(text), "the replay text")) return false;
    rapidjson::Document in;
    in.Parse<rapidjson::kParseIterativeFlag>(text);
    if (in.HasParseError() || !in.IsObject()) return false;
    auto track = in.FindMember("Track");
    if (track == in.MemberEnd() || !track->value.IsObject()) return false;
    rapidjson::Document clean(rapidjson::kObjectType);
    auto& alloc = clean.GetAllocator();
    rapidjson::Value cleanTrack(rapidjson::kObjectType);
    for (auto& named : track->value.GetObject()) {
        if (!named.value.IsObject()) continue;
        rapidjson::Value values(rapidjson::kObjectType);
        for (auto& member : named.value.GetObject())
            if (isDecimalIndex(member.name) && member.value.IsInt())
                values.AddMember(rapidjson::Value(member.name, alloc),
                                 rapidjson::Value(member.value.GetInt()), alloc);
        // An object left without accepted members is dropped whole:
        // {"Track":{"a":{"0":5,"x":1},"b":{"0":"s"}}} becomes {"Track":{"a":{"0":5}}}. An empty
        // "Track" still counts as success.
        if (!values.ObjectEmpty()) cleanTrack.AddMember(rapidjson::Value(named.name, alloc), values, alloc);
    }
    clean.AddMember("Track", cleanTrack, alloc);
    out = writeCompact(clean);
    return true;
}

bool isSafeRecordName(const char* name) {
    if (!name || !*name) return false;
    std::string s(name);
    return s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
           s.find("..") == std::string::npos;
}

} // namespace

CRVRecord* CRVRecord::share() {
    if (!g_record) g_record = new CRVRecord();
    return g_record;
}

void CRVRecord::purge() {
    delete g_record;
    g_record = nullptr;
}

// The mode is stored first because getRecord() tests it. Switching to replay passes a null text,
// which readText() turns away, so this call loads nothing and the record has to be supplied
// separately.
void CRVRecord::setRecordMode(int mode) {
    m_nRecordMode = mode;
    if (mode == Recording)
        NewRecord(true);
    else if (mode == Replaying)
        getRecord(nullptr);
}

// Replaces any document collected so far. "Track" is added at once because addValue() indexes it
// without looking whether it exists.
void CRVRecord::NewRecord(bool setMode) {
    m_pDocument = std::make_unique<rapidjson::Document>(rapidjson::kObjectType);
    m_pDocument->AddMember("Track", rapidjson::Value(rapidjson::kObjectType), m_pDocument->GetAllocator());
    if (setMode) m_nRecordMode = Recording;
}

// A value equal to def is not stored, so the replaying call must pass the same def as the
// recording one. With def 0, a value of 7 is written and a value of 0 leaves no trace. In replay
// the value argument is ignored, and a name that set 5 lacks gives def after the assertion.
int CRVRecord::track(const char* name, int index, int value, int def) {
    if (m_nRecordMode == Recording) {
        if (value != def) addValue(name, index, value);
        return value;
    }
    if (m_nRecordMode == Replaying) {
        CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(kReplaySet);
        CRVSpriteConfigItem* item = set && name ? set->find(name) : nullptr;
        ENGINE_ASSERT(item != nullptr, "");
        if (!item) return def;
        return item->getInt(std::to_string(index), 1, def);
    }
    return value;
}

void CRVRecord::addValue(const char* name, int index, int value) {
    if (!m_pDocument || !name) return;
    auto& alloc = m_pDocument->GetAllocator();
    rapidjson::Value& track = (*m_pDocument)["Track"];
    auto named = track.FindMember(name);
    if (named == track.MemberEnd()) {
        // Adding a member can move the object's member storage and invalidate the iterator, so the
        // name is looked up again afterwards.
        track.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(rapidjson::kObjectType), alloc);
        named = track.FindMember(name);
    }
    const std::string key = std::to_string(index);
    auto existing = named->value.FindMember(key.c_str());
    // One member per index: a second value replaces the first.
    if (existing != named->value.MemberEnd())
        existing->value.SetInt(value);
    else
        named->value.AddMember(rapidjson::Value(key.c_str(), alloc), rapidjson::Value(value), alloc);
}

// Works in both directions: recording returns the collected text, while replaying loads the given
// text and returns "" whether or not that succeeded.
std::string CRVRecord::getRecord(const char* text) {
    if (m_nRecordMode == Recording && m_pDocument) return writeCompact(*m_pDocument);
    if (m_nRecordMode == Replaying) loadText(text, "track");
    return "";
}

void CRVRecord::loadText(const char* text, const char* /*name*/) {
    if (m_nRecordMode == Replaying) readText(text);
}

bool CRVRecord::readText(const char* text) {
    if (!text) return false;
    std::string clean;
    if (!sanitizedRecord(text, clean)) {
        engine::log("record: the replay text is not a record");
        return false;
    }
    return CRVSpriteConfigManager::share()->load(clean.c_str(), kReplaySet, 2) == 1;
}

bool CRVRecord::readFile(const char* name) {
    if (!isSafeRecordName(name)) {
        engine::log("record: refused the record name \"%s\"", name ? name : "");
        return false;
    }
    const std::string path = std::string("record/") + name + ".rd";
    return CRVSpriteConfigManager::share()->load(path.c_str(), kReplaySet, 1) == 1;
}

// The mode stays as it is. Until NewRecord() runs again, addValue() does nothing and getRecord()
// returns "" even while recording.
void CRVRecord::clearRecord() {
    m_pDocument.reset();
}
