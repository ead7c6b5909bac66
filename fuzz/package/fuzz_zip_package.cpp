// A package file of arbitrary bytes opened as the application package:
// its entries listed and read, and the assets unpacked into a cache folder.
#include "engine/platform/FileUtils.h"

#include "../FuzzFiles.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string package = fuzzInputFile("package.zip", data, size);
    static const std::string cache = package + ".cache";
    engine::FileUtils utils;
    utils.setWritablePath(cache);
    utils.setPackagePath(package);
    int read = 0;
    for (const std::string& name : utils.getPackageEntries("")) {
        std::string bytes;
        utils.readFile(name, bytes);
        if (++read == 64) break;
    }
    utils.uncompressAssets();
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    return 0;
}
