#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One parsed index file of the index-package update: "update" > "ver" and
// "update" > "files", each file element holding five children by position
// (name, server name, relative root, checksum, size). A missing or
// malformed index reads as one with no files and an empty version.
class ZRNIndexMagager {
public:
    ZRNIndexMagager() = default;
    explicit ZRNIndexMagager(const std::string& path) { load(path); }
    // False (and an empty index) when the file is missing or malformed.
    bool load(const std::string& path);

    std::size_t size() const { return m_fileNames.size(); }
    const std::string& getFileName(std::size_t i) const { return m_fileNames[i]; }
    const std::string& getSvrFileName(std::size_t i) const { return m_svrFileNames[i]; }
    const std::string& getRelativeRootPath(std::size_t i) const { return m_roots[i]; }
    std::uint32_t getCrc32(std::size_t i) const;
    int getFileSize(std::size_t i) const { return m_sizes[i]; }
    std::string getFullPath(std::size_t i) const { return m_roots[i] + m_fileNames[i]; }
    std::string getFullSvrPath(std::size_t i) const { return m_roots[i] + m_svrFileNames[i]; }
    const std::string& getVersion() const { return m_version; }
    // The position of a file name; an unlisted name is entered with 0.
    int getIndex(const std::string& name) { return m_positions[name]; }
    // Whether every name stays inside the folder it is installed under
    // (the relative root empty or ending with "/").
    bool namesAreConfined() const;

    // The comparison's results: positions in the server index to fetch and
    // positions in the local index to delete.
    static std::vector<int> m_lsDownLoadFileIndex;
    static std::vector<int> m_lsRemoveFileIndex;
    static void compareIndexFile(const ZRNIndexMagager& server, const ZRNIndexMagager& local);

private:
    void clear();

    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_svrFileNames;
    std::vector<std::string> m_roots;
    std::vector<std::string> m_crcs;
    std::vector<int> m_sizes;
    std::string m_version;
    std::map<std::string, int> m_positions;
};
