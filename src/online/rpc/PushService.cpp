#include "src/online/rpc/PushService.h"

#include <cstdio>

namespace {

// The server's text as one printable line: control bytes become '?'.
std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

} // namespace

std::string PushService::updateState(const VEK2::PushRequest* request, VEK2::PushResponse* response) {
    response->set_msg(request->msg());
    std::printf("get push message from server: \"%s\"\n", printable(request->msg()).c_str());
    std::fflush(stdout);
    return std::string();
}
