// Round trips per second of a 200-byte call on loopback against a plain
// socket echo of the same wire bytes, and the cost of framing, compressing
// and checksumming a message against bare serialisation plus snappy into
// reused buffers. Rounds alternate between the two sides of each figure,
// after a warm-up of both, and the fastest round of each side counts.
#include "bench/BenchGoals.h"
#include "src/online/protorpc/Client.h"
#include "src/online/protorpc/Conn.h"
#include "src/online/protorpc/Wire.h"

#include <snappy.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

using namespace google::protobuf::rpc;
using Payload = wire::RequestHeader;

namespace {

constexpr int kRoundTrips = 5000;
constexpr int kEncodes = 50000;
constexpr int kRounds = 5;

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A message whose serialisation is 200 bytes of little redundancy.
Payload makePayload() {
    std::mt19937 random(7);
    std::string text;
    Payload payload;
    payload.set_id(123456789);
    while (payload.ByteSizeLong() < 200) {
        text.push_back(static_cast<char>('a' + random() % 26));
        payload.set_method(text);
    }
    return payload;
}

int listenLoopback(int* port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(s, 1);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return s;
}

int acceptOne(int listener) {
    const int s = ::accept(listener, nullptr, nullptr);
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

bool readAll(int s, char* buffer, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(s, buffer, n, 0);
        if (got <= 0) return false;
        buffer += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(int s, const char* buffer, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(s, buffer, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        buffer += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Seconds for the round trips of RPC calls answered by an echoing server;
// negative when a call failed.
double rpcRoundTrips(const Payload& payload) {
    int port = 0;
    const int listener = listenLoopback(&port);
    std::thread server([listener] {
        Conn conn(acceptOne(listener));
        Payload request;
        for (;;) {
            wire::RequestHeader header;
            if (!wire::RecvRequestHeader(&conn, &header).empty()) break;
            if (!wire::RecvRequestBody(&conn, &header, &request).empty()) break;
            if (!wire::SendResponse(&conn, header.id(), "", &request).empty()) break;
        }
        conn.Close();
    });
    Client client("127.0.0.1", port, true);
    client.Connect(2.0f);
    Payload response;
    bool failed = false;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!client.CallMethod(std::string("Bench.Echo"), &payload, &response).empty()) {
            std::fprintf(stderr, "call failed\n");
            failed = true;
            break;
        }
    }
    const double elapsed = seconds(start);
    client.Close();
    server.join();
    ::close(listener);
    return failed ? -1 : elapsed;
}

// Seconds for the round trips of the same bytes over plain sockets.
double plainRoundTrips(const std::string& bytes) {
    int port = 0;
    const int listener = listenLoopback(&port);
    std::thread server([listener, n = bytes.size()] {
        const int s = acceptOne(listener);
        std::string buffer(n, '\0');
        while (readAll(s, buffer.data(), n) && writeAll(s, buffer.data(), n)) {
        }
        ::close(s);
    });
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string buffer(bytes.size(), '\0');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!writeAll(s, bytes.data(), bytes.size()) || !readAll(s, buffer.data(), buffer.size())) break;
    }
    const double elapsed = seconds(start);
    ::close(s);
    server.join();
    ::close(listener);
    return elapsed;
}

// Seconds for framing, compressing and checking the message kEncodes times.
double encodeRounds(const Payload& payload, std::string& out, std::size_t& sink) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEncodes; ++i) {
        out.clear();
        wire::EncodeRequest(static_cast<std::uint64_t>(i), "Bench.Echo", &payload, &out);
        sink += out.size();
    }
    return seconds(start);
}

// The same with bare serialisation and snappy, into buffers kept between calls.
double bareRounds(const Payload& payload, std::string& raw, std::string& body, std::size_t& sink) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEncodes; ++i) {
        raw.clear();
        payload.SerializeToString(&raw);
        snappy::Compress(raw.data(), raw.size(), &body);
        sink += body.size();
    }
    return seconds(start);
}

} // namespace

int main() {
    const Payload payload = makePayload();
    std::string wireBytes;
    wire::EncodeRequest(0, "Bench.Echo", &payload, &wireBytes);
    BenchGoals goals;

    // Warm both paths once, then alternate.
    plainRoundTrips(wireBytes);
    rpcRoundTrips(payload);
    double rpc = 1e9, plain = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const double r = rpcRoundTrips(payload);
        if (r < 0) goals.fail("an rpc call failed");
        if (r > 0) rpc = std::min(rpc, r);
        plain = std::min(plain, plainRoundTrips(wireBytes));
    }
    std::printf("rpc call of %zu bytes (%zu on the wire): %.0f round trips/s\n", payload.ByteSizeLong(),
                wireBytes.size(), kRoundTrips / rpc);
    std::printf("plain echo of %zu bytes: %.0f round trips/s\n", wireBytes.size(), kRoundTrips / plain);

    std::string out, raw, body;
    std::size_t sink = 0;
    encodeRounds(payload, out, sink);
    bareRounds(payload, raw, body, sink);
    double encode = 1e9, bare = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        encode = std::min(encode, encodeRounds(payload, out, sink));
        bare = std::min(bare, bareRounds(payload, raw, body, sink));
    }
    std::printf("framed, compressed and checked: %.0f ns per message\n", encode / kEncodes * 1e9);
    std::printf("bare serialisation and snappy: %.0f ns per message (%zu)\n", bare / kEncodes * 1e9,
                sink % 10);
    goals.atMost("rpc_roundtrip", rpc / plain, 1.3);
    goals.atMost("rpc_encode", encode / bare, 1.3);
    return goals.exitCode();
}
