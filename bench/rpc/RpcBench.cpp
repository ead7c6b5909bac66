// Round trips per second of a 200-byte call on loopback against a plain
// socket echo of the same wire bytes, and the cost of framing, compressing
// and checksumming a message against bare serialisation plus snappy into
// reused buffers. Short rounds alternate between the two sides of each
// figure, after a warm-up round of both. One server thread answers both
// sides of the round trips, and their figure is the median ratio of the
// rounds run in pairs; for the encoding the fastest round of each side
// counts.
#include "bench/BenchGoals.h"
#include "src/online/protorpc/Client.h"
#include "src/online/protorpc/Conn.h"
#include "src/online/protorpc/Wire.h"

#include <snappy.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace google::protobuf::rpc;
using Payload = wire::RequestHeader;

namespace {

// Rounds of each side, after a warm-up round of both, and what one holds.
constexpr int kTripRounds = 40;
constexpr int kRoundTrips = 500;
constexpr int kEncodeRounds = 40;
constexpr int kEncodes = 5000;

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

// The listener's next connection, or -1 when none comes within two seconds.
int acceptOne(int listener) {
    pollfd entry{listener, POLLIN, 0};
    if (::poll(&entry, 1, 2000) != 1) return -1;
    const int s = ::accept(listener, nullptr, nullptr);
    if (s < 0) return -1;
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

// The server of both round-trip figures: one thread answers both clients in
// turn, a round of kRoundTrips RPC calls (each request echoed as its
// response) and then a round of kRoundTrips plain echoes of the wire bytes,
// so that both sides meet the same thread wherever the system runs it.
// After a failure it closes both connections, which ends the client's
// rounds; a client that never connects is given up after two seconds.
class EchoServer {
public:
    EchoServer(std::size_t plainBytes, int rounds) {
        const int rpcListener = listenLoopback(&m_rpcPort);
        const int plainListener = listenLoopback(&m_plainPort);
        m_thread = std::thread([=] {
            const int rpcSocket = acceptOne(rpcListener);
            const int plain = acceptOne(plainListener);
            ::close(rpcListener);
            ::close(plainListener);
            if (rpcSocket >= 0 && plain >= 0) {
                Conn rpc(rpcSocket);
                Payload request;
                std::string echo(plainBytes, '\0');
                for (int round = 0; round < rounds; ++round) {
                    if (!answerCalls(&rpc, &request)) break;
                    if (!answerEchoes(plain, &echo)) break;
                }
                rpc.Close();
            } else if (rpcSocket >= 0) {
                ::close(rpcSocket);
            }
            if (plain >= 0) ::close(plain);
        });
    }
    ~EchoServer() { m_thread.join(); }
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    int rpcPort() const { return m_rpcPort; }
    int plainPort() const { return m_plainPort; }

private:
    static bool answerCalls(Conn* conn, Payload* request) {
        for (int i = 0; i < kRoundTrips; ++i) {
            wire::RequestHeader header;
            if (!wire::RecvRequestHeader(conn, &header).empty()) return false;
            if (!wire::RecvRequestBody(conn, &header, request).empty()) return false;
            if (!wire::SendResponse(conn, header.id(), "", request).empty()) return false;
        }
        return true;
    }
    static bool answerEchoes(int s, std::string* echo) {
        for (int i = 0; i < kRoundTrips; ++i) {
            if (!readAll(s, echo->data(), echo->size()) || !writeAll(s, echo->data(), echo->size()))
                return false;
        }
        return true;
    }

    int m_rpcPort = 0;
    int m_plainPort = 0;
    std::thread m_thread;
};

// Seconds for a round of RPC calls; negative when a call failed.
double rpcRound(Client& client, const Payload& payload, Payload* response) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!client.CallMethod(std::string("Bench.Echo"), &payload, response).empty()) return -1;
    }
    return seconds(start);
}

int dialLoopback(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int on = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return s;
}

// Seconds for a round of plain round trips of the bytes; negative when one
// failed.
double plainRound(int s, const std::string& bytes, std::string* buffer) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!writeAll(s, bytes.data(), bytes.size()) || !readAll(s, buffer->data(), buffer->size()))
            return -1;
    }
    return seconds(start);
}

// The rounds of both sides, alternating after a warm-up round of each.
struct TripRounds {
    std::vector<double> rpc, plain; // seconds, in order
    bool ok = true;

    // The median, over the pairs of rounds run one after the other, of the
    // rpc round's time to the plain one's. The system moves the two
    // threads between processors whose round trips differ by a fifth, at
    // any moment and for any length of time; the two rounds of a pair
    // almost always meet the same placement, so a pair caught by a move
    // counts for no more than any other, where the fastest round of each
    // side could come from two different placements.
    double pairedRatio() const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < rpc.size(); ++i)
            ratios.push_back(rpc[i] / plain[i]);
        if (ratios.empty()) return 0;
        std::sort(ratios.begin(), ratios.end());
        const std::size_t middle = ratios.size() / 2;
        return ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    }
    static double fastest(const std::vector<double>& rounds) {
        return rounds.empty() ? 0 : *std::min_element(rounds.begin(), rounds.end());
    }
};

TripRounds roundTrips(const Payload& payload, const std::string& bytes) {
    EchoServer server(bytes.size(), kTripRounds + 1);
    Client client("127.0.0.1", server.rpcPort(), true);
    client.Connect(2.0f);
    const int s = dialLoopback(server.plainPort());
    Payload response;
    std::string buffer(bytes.size(), '\0');
    TripRounds rounds;
    for (int round = 0; round <= kTripRounds && rounds.ok; ++round) {
        const double r = rpcRound(client, payload, &response);
        const double p = r < 0 ? -1 : plainRound(s, bytes, &buffer);
        rounds.ok = r >= 0 && p >= 0;
        if (rounds.ok && round > 0) {
            rounds.rpc.push_back(r);
            rounds.plain.push_back(p);
        }
    }
    client.Close();
    ::shutdown(s, SHUT_RDWR);
    ::close(s);
    return rounds;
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

    const TripRounds trips = roundTrips(payload, wireBytes);
    if (!trips.ok) goals.fail("a round trip failed");
    std::printf("rpc call of %zu bytes (%zu on the wire): %.0f round trips/s at best\n",
                payload.ByteSizeLong(), wireBytes.size(), kRoundTrips / TripRounds::fastest(trips.rpc));
    std::printf("plain echo of %zu bytes: %.0f round trips/s at best\n", wireBytes.size(),
                kRoundTrips / TripRounds::fastest(trips.plain));

    std::string out, raw, body;
    std::size_t sink = 0;
    encodeRounds(payload, out, sink);
    bareRounds(payload, raw, body, sink);
    double encode = 1e9, bare = 1e9;
    for (int round = 0; round < kEncodeRounds; ++round) {
        encode = std::min(encode, encodeRounds(payload, out, sink));
        bare = std::min(bare, bareRounds(payload, raw, body, sink));
    }
    std::printf("framed, compressed and checked: %.0f ns per message\n", encode / kEncodes * 1e9);
    std::printf("bare serialisation and snappy: %.0f ns per message (%zu)\n", bare / kEncodes * 1e9,
                sink % 10);
    goals.atMost("rpc_roundtrip", trips.pairedRatio(), 1.3);
    goals.atMost("rpc_encode", encode / bare, 1.3);
    return goals.exitCode();
}
