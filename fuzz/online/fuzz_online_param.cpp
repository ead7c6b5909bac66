// Arbitrary bytes as the online parameter files: the first line ends the
// current file, the rest is a downloaded candidate. Whatever the files
// hold, reading them, deciding whether to download and installing the
// candidate stay within the save folder, and an installed candidate is
// exactly the downloaded bytes.
#include "../FuzzFiles.h"

#include "src/core/ShellExports.h"
#include "src/online/device/ZRNOnlineParam.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path& saveFolder() {
    static const fs::path folder = [] {
        const fs::path root = fs::temp_directory_path() / ("vek2_fuzz_param_" + std::to_string(::getpid()));
        vek2_setShellFolders((root / "files").c_str(), "", "", (root / "cache").c_str());
        fs::create_directories(root / "cache" / "assets" / "conf");
        return root / "cache" / "assets" / "conf";
    }();
    return folder;
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietEngine();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string current = split == std::string::npos ? input : input.substr(0, split);
    const std::string candidate = split == std::string::npos ? std::string() : input.substr(split + 1);
    write(saveFolder() / ZRNOnlineParam::kParamFile, current);
    write(saveFolder() / ZRNOnlineParam::kNewParamFile, candidate);

    ZRNOnlineParam::loadLocalParamFile();
    std::string value;
    ZRNOnlineParam::getValue("gift", value);
    ZRNOnlineParam::checkNeedDownloadOnlineParam();
    if (ZRNOnlineParam::isNewOnlineParamFile()) {
        ZRNOnlineParam::copyNewOnlineParamFile();
        if (!candidate.empty() && read(saveFolder() / ZRNOnlineParam::kParamFile) != candidate) std::abort();
        ZRNOnlineParam::setUpdateLastCheckTime();
        ZRNOnlineParam::loadLocalParamFile();
        ZRNOnlineParam::getValue("gift", value);
    }
    ZRNOnlineParam::purge();
    return 0;
}
