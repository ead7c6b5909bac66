#include "src/online/device/ZRN_Download.h"

namespace {

// Only the latest request is kept: nothing ever completes one.
ZRN_Download::Request g_last;

} // namespace

int ZRN_Download::downloadFile(const std::string& first, const std::string& second, const std::string& third,
                               const std::string& fourth, Completion completion) {
    g_last = Request{first, second, third, fourth, completion};
    return 0;
}

const ZRN_Download::Request& ZRN_Download::lastRequest() {
    return g_last;
}
