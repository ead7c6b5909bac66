#pragma once

#include <string>
#include <unordered_map>

class qelResScaleInfo;

// The full-resolution sizes of textures shipped at a reduced resolution, by
// path relative to one of two roots ("assets" and the download folder).
// The texture cache pushes the path of each texture it is about to create;
// the texture's initialisation pops the record. Rendering thread only.
class qelResScaleMgr {
public:
    static qelResScaleMgr* shared();

    void setResPath(const std::string& firstRoot, const std::string& secondRoot);
    // Reads "scaleFileArr" ({"filePath", "wh"}) of a JSON file; nothing
    // when the file is not found or is not valid JSON.
    void initWithScaleSettingJsonFile(const std::string& path);
    // Records a size; an existing record stays unchanged.
    void addScaleInfo(const std::string& path, float width, float height);
    void pushInfo(const std::string& path);
    // The remembered record (or null), forgotten from then on.
    qelResScaleInfo* popInfo();

    std::string relativeName(const char* path) const;
    int count() const { return m_nCount; }
    // Forgets every record (for a restart).
    void clear();

private:
    qelResScaleMgr() = default;

    std::unordered_map<std::string, qelResScaleInfo*> m_table;
    int m_nCount = 0;
    std::string m_strFirstRoot;
    std::string m_strSecondRoot;
    qelResScaleInfo* m_pPushed = nullptr;
};
