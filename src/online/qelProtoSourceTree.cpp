/*
 * Finds the bytes of a proto file and wraps them in a stream for the protobuf importer. Open tries
 * the memory files, then readFile, which joins the name to each root in turn and lets readPath
 * fetch it. Since readFile skips the memory files, it gives the stored bytes, still packed if the
 * file is a container.
 */
#include "src/online/qelProtoSourceTree.h"

#include "src/online/protorpc/FileDataHook.h"

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Compares whole components, split at either slash: "a/../b" matches, while "a..b/c" does not.
bool hasParentComponent(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// An input stream over bytes that it owns.
class OwnedArrayInputStream : public google::protobuf::io::ZeroCopyInputStream {
public:
    explicit OwnedArrayInputStream(std::string bytes)
        : m_bytes(std::move(bytes)), m_stream(m_bytes.data(), static_cast<int>(m_bytes.size())) {}
    bool Next(const void** data, int* size) override { return m_stream.Next(data, size); }
    void BackUp(int count) override { m_stream.BackUp(count); }
    bool Skip(int count) override { return m_stream.Skip(count); }
    int64_t ByteCount() const override { return m_stream.ByteCount(); }

private:
    // Must stay declared before m_stream, which is built from a pointer into these bytes.
    std::string m_bytes;
    google::protobuf::io::ArrayInputStream m_stream;
};

} // namespace

void qelProtoSourceTree::addRoot(const std::string& folder) {
    m_roots.push_back(folder);
}

void qelProtoSourceTree::addMemoryFile(const std::string& name, std::string text) {
    m_memoryFiles[name] = std::move(text);
}

bool qelProtoSourceTree::readPath(const std::string& path, std::string* out) {
    // With a hook installed its answer is final: when it finds nothing, the disk is not tried.
    if (auto hook = google::protobuf::io::qelProtoBufGetGetFileDataBufFuc()) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> bytes(hook(path.c_str(), "rb", &size));
        if (!bytes) return false;
        // The size is passed on because packed bytes may contain zeros.
        out->assign(reinterpret_cast<const char*>(bytes.get()), size);
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool qelProtoSourceTree::readFile(const std::string& name, std::string* out) const {
    if (hasParentComponent(name)) return false;
    for (const std::string& root : m_roots) {
        // Plain joining, so a root needs its closing slash: "res/" and "a.proto" give
        // "res/a.proto".
        if (readPath(root + name, out)) return true;
    }
    return false;
}

google::protobuf::io::ZeroCopyInputStream* qelProtoSourceTree::Open(const std::string& filename) {
    if (hasParentComponent(filename)) {
        m_lastError = "proto file names may not contain ..";
        return nullptr;
    }
    auto memory = m_memoryFiles.find(filename);
    // The stream gets its own copy, so the file can be opened again and replacing the entry does
    // not disturb a stream in use.
    if (memory != m_memoryFiles.end()) return new OwnedArrayInputStream(memory->second);
    std::string text;
    if (!readFile(filename, &text)) {
        m_lastError = "File not found.";
        return nullptr;
    }
    return new OwnedArrayInputStream(std::move(text));
}
