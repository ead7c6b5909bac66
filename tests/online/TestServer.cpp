/*
 * Implements a blocking RPC peer for one client at a time on a loopback socket. A test dials its
 * port, calls accept, and then exchanges messages made of two frames, a protobuf header and a
 * snappy body, each behind a varint length. Incoming frames pass through readFrame, readVarint and
 * readExact, while encodePush and encodeResponse build bytes for sendRaw. A closed descriptor is
 * kept as -1, which lets dropClient and stopListening run more than once.
 */
#include "TestServer.h"

#include "src/online/protorpc/wire.pb.h"

#include <snappy.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Bounds one poll, not a whole read: the wait starts again after each piece that arrives.
constexpr int kWaitMs = 5000;
}

TestServer::TestServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname then reports.
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
}

TestServer::~TestServer() {
    dropClient();
    stopListening();
}

void TestServer::stopListening() {
    if (m_listen >= 0) ::close(m_listen);
    m_listen = -1;
}

// Drops the former client first, so a test can reconnect by calling this again. After
// stopListening it returns false at once.
bool TestServer::accept() {
    dropClient();
    if (m_listen < 0) return false;
    pollfd entry{m_listen, POLLIN, 0};
    if (::poll(&entry, 1, kWaitMs) <= 0) return false;
    m_client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_client < 0) return false;
    // Sends small pieces at once instead of holding them back to be joined with later ones.
    const int on = 1;
    ::setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return true;
}

void TestServer::dropClient() {
    if (m_client >= 0) ::close(m_client);
    m_client = -1;
}

bool TestServer::sendRaw(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error result instead of a signal that would end the test process.
        const ssize_t sent = ::send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

// Also true when the peer has closed, since poll reports that too; the recv that follows then
// returns 0.
bool TestServer::waitReadable() {
    pollfd entry{m_client, POLLIN, 0};
    return ::poll(&entry, 1, kWaitMs) > 0;
}

// Gathers pieces until n bytes are there. After a failure the string still has length n, with
// zeros where nothing arrived.
bool TestServer::readExact(std::string* out, std::size_t n) {
    out->assign(n, '\0');
    std::size_t done = 0;
    while (done < n) {
        if (!waitReadable()) return false;
        const ssize_t got = ::recv(m_client, out->data() + done, n - done, 0);
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// Takes one byte off the stream if data is waiting and then returns false, so expected data should
// be read before this is asked.
bool TestServer::clientClosed() {
    if (!waitReadable()) return false;
    char byte;
    return ::recv(m_client, &byte, 1, 0) == 0;
}

bool TestServer::readVarint(std::uint64_t* value) {
    *value = 0;
    // Seven bits a byte, lowest first: 0x80 0x01 gives 0 + (1 << 7) = 128. Ten bytes are the
    // limit.
    for (int shift = 0; shift < 64; shift += 7) {
        std::string byte;
        if (!readExact(&byte, 1)) return false;
        const auto b = static_cast<unsigned char>(byte[0]);
        *value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (b < 0x80) return true;
    }
    return false;
}

bool TestServer::readFrame(std::string* out) {
    std::uint64_t length = 0;
    // Refuses a length above 16 MiB before readExact would allocate it.
    if (!readVarint(&length) || length > (1u << 24)) return false;
    return readExact(out, length);
}

bool TestServer::readRequest(Request* out) {
    // Both frames are taken before the header is parsed, so a bad header leaves the stream at the
    // next message.
    if (!readFrame(&out->headerBytes) || !readFrame(&out->compressed)) return false;
    google::protobuf::rpc::wire::RequestHeader header;
    if (!header.ParseFromString(out->headerBytes)) return false;
    out->id = header.id();
    out->method = header.method();
    out->rawLen = header.raw_request_len();
    out->compressedLen = header.snappy_compressed_request_len();
    out->checksum = header.checksum();
    // The checksum covers the compressed bytes. A mismatch is recorded for the test to judge and
    // does not fail the read.
    out->checksumOk = crc(out->compressed) == out->checksum;
    return snappy::Uncompress(out->compressed.data(), out->compressed.size(), &out->raw);
}

std::string TestServer::varint(std::uint64_t value) {
    std::string out;
    // The body runs at least once, so 0 becomes one zero byte; 300 becomes 0xAC 0x02.
    do {
        unsigned char b = value & 0x7f;
        value >>= 7;
        if (value) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (value);
    return out;
}

std::string TestServer::frame(const std::string& bytes) {
    return varint(bytes.size()) + bytes;
}

std::uint32_t TestServer::crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string TestServer::compress(const std::string& raw) {
    std::string out;
    snappy::Compress(raw.data(), raw.size(), &out);
    return out;
}

std::string TestServer::encodePush(std::uint64_t id, const std::string& method, const std::string& raw) {
    const std::string body = compress(raw);
    google::protobuf::rpc::wire::RequestHeader header;
    header.set_id(id);
    header.set_method(method);
    header.set_raw_request_len(static_cast<std::uint32_t>(raw.size()));
    header.set_snappy_compressed_request_len(static_cast<std::uint32_t>(body.size()));
    header.set_checksum(crc(body));
    return frame(header.SerializeAsString()) + frame(body);
}

std::string TestServer::encodeResponse(std::uint64_t id, const std::string& error, const std::string& raw) {
    // The body is compressed and framed whether or not an error text is given, so the reader
    // always finds two frames.
    const std::string body = compress(raw);
    google::protobuf::rpc::wire::ResponseHeader header;
    header.set_id(id);
    header.set_error(error);
    header.set_raw_response_len(static_cast<std::uint32_t>(raw.size()));
    header.set_snappy_compressed_response_len(static_cast<std::uint32_t>(body.size()));
    header.set_checksum(crc(body));
    return frame(header.SerializeAsString()) + frame(body);
}
