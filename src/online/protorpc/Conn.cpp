#include "src/online/protorpc/Conn.h"

#include "src/online/protorpc/Logf.h"

#include <google/protobuf/message.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace google::protobuf::rpc {

namespace {

// Bytes asked of the socket at once when reading small pieces (varints,
// headers); larger reads go straight into the caller's buffer.
constexpr std::size_t kReadAhead = 16 * 1024;

std::atomic<bool> g_bSocketReady{false};

bool setNonBlocking(int socket, bool nonBlocking) {
    const int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(socket, F_SETFL, wanted) == 0;
}

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

// Slices of a wait that another thread may cancel.
constexpr int kWaitSliceMs = 20;

// Waits until a connecting socket is writable; false on time-out, error or
// when cancelled() answers true (checked between short slices).
template <class Cancelled> bool waitConnected(int socket, float timeout, Cancelled cancelled) {
    int remaining = timeout > 0 ? static_cast<int>(timeout * 1000.0f) : 0;
    pollfd entry{socket, POLLOUT, 0};
    for (;;) {
        const int slice = std::min(remaining, kWaitSliceMs);
        const int ready = ::poll(&entry, 1, slice);
        if (ready < 0 && errno != EINTR) return false;
        if (cancelled()) return false;
        if (ready > 0) break;
        if (ready == 0) {
            remaining -= slice;
            if (remaining <= 0) return false;
        }
    }
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    // A refused or reset connection is writable too; its error tells.
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return false;
    return error == 0;
}

int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

struct Conn::Shared {
    std::mutex mutex;
    std::atomic<int> socket{0};
    // The socket of a dial in progress (0 none); Close clears it, which
    // cancels the dial.
    std::atomic<int> dialing{0};
    std::atomic<int> references{1};
    // Longest time one Write may wait for the peer to take its bytes.
    std::atomic<float> sendTimeout{Conn::kDefaultSendTimeout};
    // Reads and writes in progress, and sockets closed while they ran.
    int users = 0;
    std::vector<int> deferred;
    // Read-ahead, used by the one reading thread only.
    std::vector<char> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;

    // The caller holds the mutex.
    void closeLocked() {
        dialing.store(0);
        const int s = socket.load();
        if (s == 0) return;
        Logf("Conn::Close");
        // Wakes a thread blocked on the socket.
        ::shutdown(s, SHUT_RDWR);
        socket.store(0);
        if (users > 0) {
            deferred.push_back(s);
        } else if (::close(s) != 0) {
            Conn::PrintError("close socket error");
        }
    }
};

Conn::Conn() : m_pShared(new Shared()) {
    InitSocket();
}

Conn::Conn(int socket) : m_pShared(new Shared()) {
    m_pShared->socket.store(socket);
}

Conn::Conn(const Conn& other) {
    std::lock_guard<std::mutex> lock(other.m_pShared->mutex);
    m_pShared = other.m_pShared;
    m_pShared->references.fetch_add(1);
}

Conn& Conn::operator=(const Conn& other) {
    if (other.m_pShared == m_pShared) return *this;
    Shared* previous = m_pShared;
    {
        std::lock_guard<std::mutex> lock(other.m_pShared->mutex);
        m_pShared = other.m_pShared;
        m_pShared->references.fetch_add(1);
    }
    if (previous->references.fetch_sub(1) == 1) delete previous;
    return *this;
}

Conn::~Conn() {
    if (m_pShared->references.fetch_sub(1) == 1) delete m_pShared;
}

bool Conn::InitSocket() {
    g_bSocketReady.store(true);
    return true;
}

bool Conn::IsValid() const {
    return m_pShared->socket.load() != 0;
}

int Conn::GetID() const {
    return m_pShared->socket.load();
}

bool Conn::hasError() {
    return errno != EINPROGRESS && errno != EAGAIN;
}

void Conn::PrintError(const char* text) {
    Logf("%s ,error code:%d.", text, errno);
}

// The lock is held only to start and to finish the dial, never while it
// waits: Close, IsValid and copies go on meanwhile, and a Close cancels it.
bool Conn::DialTCP(const char* host, int port, float timeout, bool keepAlive) {
    int s;
    {
        std::lock_guard<std::mutex> lock(m_pShared->mutex);
        m_pShared->closeLocked();
        s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return false;
        m_pShared->dialing.store(s);
    }
    auto fail = [this, s] {
        int expected = s;
        m_pShared->dialing.compare_exchange_strong(expected, 0);
        ::close(s);
        return false;
    };
    auto cancelled = [this, s] { return m_pShared->dialing.load() != s; };
    const int on = 1;
    if (keepAlive && ::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return fail();
    if (!setNonBlocking(s, true)) return fail();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (!host || port < 0 || port > 65535 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return fail();
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (hasError()) return fail();
        if (!waitConnected(s, timeout, cancelled)) return fail();
    }
    // Connected: reads block in the kernel from now on (one call each);
    // closing shuts the socket down, which wakes them.
    if (!setNonBlocking(s, false)) return fail();
    linger off{0, 0};
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    // Calls and pushes are small messages written whole.
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (cancelled()) {
        ::close(s);
        return false;
    }
    m_pShared->dialing.store(0);
    m_pShared->begin = m_pShared->end = 0;
    m_pShared->socket.store(s);
    return true;
}

void Conn::SetSendTimeout(float seconds) {
    m_pShared->sendTimeout.store(seconds);
}

bool Conn::SetBlock(bool block) {
    const int s = m_pShared->socket.load();
    if (s != 0 && setNonBlocking(s, !block)) return true;
    PrintError("SetBlock error");
    Close();
    return false;
}

void Conn::Close() {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    m_pShared->closeLocked();
}

int Conn::beginUse() {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    const int s = m_pShared->socket.load();
    if (s != 0) ++m_pShared->users;
    return s;
}

void Conn::endUse() {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (--m_pShared->users > 0) return;
    for (int s : m_pShared->deferred) {
        if (::close(s) != 0) PrintError("close socket error");
    }
    m_pShared->deferred.clear();
}

void Conn::closeSocket(int socket) {
    std::lock_guard<std::mutex> lock(m_pShared->mutex);
    if (m_pShared->socket.load() == socket) m_pShared->closeLocked();
}

// Waits until the socket is ready; false (closed) on an error, or when the
// connection has been closed meanwhile.
bool Conn::waitFor(int socket, short events, const char* errorText) {
    pollfd entry{socket, events, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, -1);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) {
        if (errorText) PrintError(errorText);
        closeSocket(socket);
        return false;
    }
    if (m_pShared->socket.load() != socket) return false;
    if (entry.revents & (POLLERR | POLLNVAL)) {
        closeSocket(socket);
        return false;
    }
    return true;
}

bool Conn::readFrom(int socket, char* out, std::size_t n) {
    Shared& shared = *m_pShared;
    std::size_t take = std::min(n, shared.end - shared.begin);
    if (take > 0) std::memcpy(out, shared.buffer.data() + shared.begin, take);
    shared.begin += take;
    out += take;
    n -= take;
    while (n > 0) {
        const bool direct = n >= kReadAhead;
        if (!direct && shared.buffer.size() < kReadAhead) shared.buffer.resize(kReadAhead);
        char* target = direct ? out : shared.buffer.data();
        const ssize_t got = ::recv(socket, target, direct ? n : kReadAhead, 0);
        if (got > 0) {
            const auto count = static_cast<std::size_t>(got);
            if (direct) {
                take = count;
            } else {
                take = std::min(n, count);
                std::memcpy(out, target, take);
                shared.begin = take;
                shared.end = count;
            }
            out += take;
            n -= take;
            continue;
        }
        if (got == 0) {
            // The peer has closed the connection.
            closeSocket(socket);
            return false;
        }
        if (errno == EINTR) continue;
        if (!wouldBlock(errno)) {
            PrintError("Conn::Read recv error");
            closeSocket(socket);
            return false;
        }
        if (!waitFor(socket, POLLIN, "Conn::Read select error")) return false;
    }
    return true;
}

bool Conn::Read(void* buffer, std::size_t n) {
    if (n == 0) return IsValid();
    Shared& shared = *m_pShared;
    if (shared.end - shared.begin >= n && IsValid()) {
        // Already read ahead: no system call, so the socket is not used.
        std::memcpy(buffer, shared.buffer.data() + shared.begin, n);
        shared.begin += n;
        return true;
    }
    const int s = beginUse();
    if (s == 0) return false;
    const bool ok = readFrom(s, static_cast<char*>(buffer), n);
    endUse();
    return ok;
}

// Sends never block in the kernel: a peer that stops taking bytes is given
// the send time-out in all, then the connection is closed.
bool Conn::Write(const void* buffer, std::size_t n) {
    const int s = beginUse();
    if (s == 0) return false;
    // The time-out runs from the first time the peer is not taking bytes.
    std::chrono::steady_clock::time_point deadline;
    bool waited = false;
    const auto* bytes = static_cast<const char*>(buffer);
    bool ok = true;
    while (n > 0) {
        const ssize_t sent = ::send(s, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            n -= static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && wouldBlock(errno)) {
            if (!waited) {
                waited = true;
                deadline = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(
                               static_cast<long long>(m_pShared->sendTimeout.load() * 1000.0f));
            }
            if (waitWritable(s, millisecondsUntil(deadline))) continue;
            ok = false;
            break;
        }
        closeSocket(s);
        ok = false;
        break;
    }
    endUse();
    return ok;
}

bool Conn::waitWritable(int socket, int milliseconds) {
    pollfd entry{socket, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) Logf("Conn::Write timed out");
    if (ready <= 0 || m_pShared->socket.load() != socket ||
        (entry.revents & (POLLERR | POLLNVAL | POLLHUP))) {
        closeSocket(socket);
        return false;
    }
    return true;
}

bool Conn::ReadUvarint(std::uint64_t* value) {
    // A value whole in the read-ahead is taken from it at once; anything
    // else (a value split across reads, one too long) goes byte by byte.
    Shared& shared = *m_pShared;
    const std::size_t available = std::min<std::size_t>(shared.end - shared.begin, 10);
    if (available > 0 && IsValid()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(shared.buffer.data() + shared.begin);
        std::uint64_t result = 0;
        for (std::size_t i = 0; i < available; ++i) {
            const unsigned char byte = bytes[i];
            if (i == 9 && byte > 1) break;
            result |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
            if (byte < 0x80) {
                shared.begin += i + 1;
                *value = result;
                return true;
            }
        }
    }
    std::uint64_t result = 0;
    unsigned shift = 0;
    for (int i = 0;; ++i) {
        unsigned char byte;
        if (!Read(&byte, 1)) return false;
        // A tenth byte holds bit 63 only and must end the value.
        const bool overflow = i > 9 || (i == 9 && byte > 1);
        if (overflow) {
            Logf("varint overflows a 64-bit integer");
            Close();
            return false;
        }
        if (byte < 0x80) {
            *value = result | (static_cast<std::uint64_t>(byte) << shift);
            return true;
        }
        result |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        shift += 7;
    }
}

bool Conn::WriteUvarint(std::uint64_t value) {
    unsigned char bytes[10];
    int length = 0;
    while (value >= 0x80) {
        bytes[length++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    bytes[length++] = static_cast<unsigned char>(value);
    return Write(bytes, static_cast<std::size_t>(length));
}

bool Conn::skip(std::uint64_t n) {
    char scratch[4096];
    while (n > 0) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof scratch));
        if (!Read(scratch, chunk)) return false;
        n -= chunk;
    }
    return true;
}

FrameStatus Conn::RecvFrame(std::string* data, std::uint64_t limit) {
    data->clear();
    std::uint64_t length = 0;
    if (!ReadUvarint(&length)) return FrameStatus::kFailed;
    if (length == 0) return FrameStatus::kOk;
    if (length > limit) {
        if (length > kMaxFrameLen) {
            Close();
            return FrameStatus::kTooLong;
        }
        return skip(length) ? FrameStatus::kTooLong : FrameStatus::kFailed;
    }
    data->resize(static_cast<std::size_t>(length));
    if (!Read(data->data(), data->size())) {
        data->clear();
        return FrameStatus::kFailed;
    }
    return FrameStatus::kOk;
}

bool Conn::RecvFrame(std::string* data) {
    return RecvFrame(data, kMaxFrameLen) == FrameStatus::kOk;
}

bool Conn::SendFrame(const std::string* data) {
    if (!data || data->empty()) return WriteUvarint(0);
    return WriteUvarint(data->size()) && Write(data->data(), data->size());
}

bool Conn::ReadProto(Message* message) {
    std::string bytes;
    if (!RecvFrame(&bytes)) return false;
    if (bytes.empty()) {
        message->Clear();
        return true;
    }
    return message->ParseFromString(bytes);
}

bool Conn::WritePorto(const Message* message) {
    if (!message) return SendFrame(nullptr);
    std::string bytes;
    if (!message->SerializeToString(&bytes)) return false;
    return SendFrame(&bytes);
}

} // namespace google::protobuf::rpc
