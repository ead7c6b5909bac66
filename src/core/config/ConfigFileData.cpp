/*
 * Wraps the engine's file utilities for path queries and for reading a whole file into a byte
 * vector. A read copies the engine's buffer and then passes through unpack, so callers receive the
 * contents and not the container.
 */
#include "src/core/config/ConfigFileData.h"

#include "src/core/resource/LzmaContainer.h"

#include "engine/base/Assert.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>

namespace ConfigFileData {

std::string fullPath(const std::string& name) {
    return engine::FileUtils::sharedFileUtils()->fullPathForFilename(name);
}

std::string writablePath() {
    return engine::FileUtils::sharedFileUtils()->getWritablePath();
}

bool exists(const std::string& fullPath) {
    return engine::FileUtils::sharedFileUtils()->isFileExist(fullPath);
}

bool read(const std::string& fullPath, std::vector<char>& bytes) {
    bytes.clear();
    unsigned long size = 0;
    unsigned char* data = engine::FileUtils::sharedFileUtils()->getFileData(fullPath.c_str(), "rb", &size);
    if (!data) return false;
    bytes.assign(reinterpret_cast<char*>(data), reinterpret_cast<char*>(data) + size);
    // The bytes have been copied, so the engine's array can be released before unpacking may fail.
    delete[] data;
    if (!unpack(bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

bool unpack(std::vector<char>& bytes) {
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!lzma_is_lzma_buffer(raw, bytes.size())) return true;
    unsigned char* decoded = nullptr;
    std::size_t length = 0;
    const bool ok = lzma_uncompress_buffer_to_buffer(raw, bytes.size(), &decoded, &length);
    ENGINE_ASSERT(ok, "");
    if (!ok) return false;
    // The decoder wrote to a separate buffer, so the input can be overwritten now. That buffer is
    // released with free, unlike the array in read.
    bytes.assign(reinterpret_cast<char*>(decoded), reinterpret_cast<char*>(decoded) + length);
    std::free(decoded);
    return true;
}

} // namespace ConfigFileData
