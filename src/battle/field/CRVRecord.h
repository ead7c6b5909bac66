#pragma once

#include <rapidjson/document.h>

#include <memory>
#include <string>

// The replay record: tracked integers of a recorded battle (the seed), as
// the compact JSON text {"Track":{name:{index:value}}}. Recording collects
// them; replaying loads a record text back into configuration set 5 and
// answers the tracked values from there.
class CRVRecord {
public:
    enum Mode { Off = 0, Recording = 1, Replaying = 2 };

    static CRVRecord* share();
    static void purge();

    void setRecordMode(int mode);
    int getRecordMode() const { return m_nRecordMode; }
    void NewRecord(bool setMode);
    // The value to use: recorded (mode 1, when it differs from the default),
    // replayed (mode 2), or passed through.
    int track(const char* name, int index, int value, int def);
    void addValue(const char* name, int index, int value);
    std::string getRecord(const char* text = nullptr);
    void loadText(const char* text, const char* name);
    // Loads a record text into configuration set 5; only integer tracks
    // under "Track" are taken. Answers whether anything was loaded.
    bool readText(const char* text);
    // Loads "record/<name>.rd"; names that would leave that folder are refused.
    bool readFile(const char* name);
    void clearRecord();

private:
    CRVRecord() = default;
    int m_nRecordMode = Off;
    std::unique_ptr<rapidjson::Document> m_pDocument;
};
