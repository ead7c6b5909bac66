// The container decoder and both scrambled forms ("qelFile" marker and
// "ZRN#" header) over arbitrary bytes. The first byte picks the reader.
#include "src/core/resource/LzmaContainer.h"
#include "src/core/resource/ZRNEncodeXML.h"
#include "src/core/resource/qelEncrypt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 3;
    // Exact-size copies so that any read past the input is caught.
    std::vector<unsigned char> bytes(data + 1, data + size);
    switch (mode) {
    case 0: {
        unsigned char* decoded = nullptr;
        size_t length = 0;
        lzma_is_lzma_buffer(bytes.data(), bytes.size());
        lzma_verify_buffer(bytes.data(), bytes.size());
        if (lzma_uncompress_buffer_to_buffer(bytes.data(), bytes.size(), &decoded, &length)) {
            if (decoded[length] != 0 && length == std::strlen(reinterpret_cast<char*>(decoded))) std::abort();
            std::free(decoded);
        }
        break;
    }
    case 1: {
        size_t length = bytes.size();
        if (qelUnEncryptFileData(bytes.data(), length) && length + kQelFileMarkerLength != bytes.size())
            std::abort();
        break;
    }
    default:
        ZRNEncodeXML::Decode(bytes.data(), bytes.size());
        break;
    }
    return 0;
}
