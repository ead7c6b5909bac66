// Feeds arbitrary bytes to the RPC client's reply reader: response header,
// then body (checked, decompressed and parsed), until the connection closes.
#include "src/online/protorpc/Conn.h"
#include "src/online/protorpc/Wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace google::protobuf::rpc;
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
    int buffer = 1 << 20;
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t sent = ::send(fds[1], data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent <= 0) break;
        done += static_cast<std::size_t>(sent);
    }
    ::shutdown(fds[1], SHUT_WR);

    Conn conn(fds[0]);
    for (int i = 0; i < 10000 && conn.IsValid(); ++i) {
        wire::ResponseHeader header;
        if (!wire::RecvResponseHeader(&conn, &header).empty()) break;
        // The reply's message: any message type reads the same bytes.
        wire::RequestHeader reply;
        wire::RecvResponseBody(&conn, &header, &reply);
    }
    conn.Close();
    ::close(fds[1]);
    return 0;
}
