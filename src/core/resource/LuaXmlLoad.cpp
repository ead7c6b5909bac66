/*
 * Gets XML text out of a file's raw bytes. luaXmlReadFile fetches the bytes and hands them to
 * luaXmlTextFromBytes, which picks the decoder by the container's magic alone.
 */
#include "src/core/resource/LuaXmlLoad.h"

#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/ResourceFile.h"
#include "src/core/resource/ZRNEncodeXML.h"

#include "engine/base/Assert.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
std::string textUpToZero(const unsigned char* bytes, size_t length) {
    // Without a zero byte the whole length is taken; the bytes a, b, 0, c give "ab".
    const void* zero = std::memchr(bytes, 0, length);
    const size_t n = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - bytes) : length;
    return std::string(reinterpret_cast<const char*>(bytes), n);
}
} // namespace

void luaXmlTextFromBytes(unsigned char* bytes, size_t length, std::string& text) {
    text.clear();
    // An empty file may arrive as a null pointer: the text is then "" and the file still counts as
    // read.
    if (!bytes) return;
    if (lzma_is_lzma_buffer(bytes, length)) {
        unsigned char* decoded = nullptr;
        size_t decodedLength = 0;
        if (!lzma_uncompress_buffer_to_buffer(bytes, length, &decoded, &decodedLength)) {
            ENGINE_ASSERT(false, "xml.load: the compressed file does not decode");
            return;
        }
        text = textUpToZero(decoded, decodedLength);
        std::free(decoded);
        return;
    }
    // Works in the caller's buffer, which is why bytes is not const.
    ZRNEncodeXML::Decode(bytes, length);
    text = textUpToZero(bytes, length);
}

bool luaXmlReadFile(const char* path, std::string& text) {
    std::vector<unsigned char> bytes;
    if (!readResourceFile(path, bytes)) return false;
    luaXmlTextFromBytes(bytes.data(), bytes.size(), text);
    return true;
}
