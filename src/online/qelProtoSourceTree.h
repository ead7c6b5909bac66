#pragma once

#include <google/protobuf/compiler/importer.h>

#include <map>
#include <string>
#include <vector>

// The source tree through which the RPC bridge's importer reads proto
// files: folders mapped to the virtual root, tried in the order they were
// added; files read through the file-data hook when one is installed
// (package, download folder, resource pack), else from disk; and files
// given from memory under a name (a compressed container already unpacked),
// which take precedence. Names with a ".." component are refused.
class qelProtoSourceTree : public google::protobuf::compiler::SourceTree {
public:
    // Adds a root folder (ending in "/").
    void addRoot(const std::string& folder);
    // Serves name from these bytes from now on.
    void addMemoryFile(const std::string& name, std::string text);
    // The raw bytes of the first root that has the file; false when none.
    bool readFile(const std::string& name, std::string* out) const;

    google::protobuf::io::ZeroCopyInputStream* Open(const std::string& filename) override;
    std::string GetLastErrorMessage() override { return m_lastError; }

private:
    static bool readPath(const std::string& path, std::string* out);

    std::vector<std::string> m_roots;
    std::map<std::string, std::string> m_memoryFiles;
    std::string m_lastError;
};
