#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace google::protobuf {
class Message;
}

namespace google::protobuf::rpc {

// Largest frame a reader accepts, in bytes. A longer length is refused
// before anything is allocated for it, and the connection is closed since
// the stream can no longer be followed.
inline constexpr std::uint64_t kMaxFrameLen = 16u * 1024u * 1024u;

// How a frame read ended.
enum class FrameStatus {
    kOk,
    // The connection failed or was closed; it is closed now.
    kFailed,
    // The frame is longer than the caller's limit. A frame within
    // kMaxFrameLen has been read past (the stream stays in step); a longer
    // one has closed the connection.
    kTooLong,
};

// One TCP connection, shared by copies. The socket is non-blocking while it
// dials (for the time-out) and blocking once connected, so that a read is
// one system call; a socket switched to non-blocking mode with
// SetBlock(false) waits in poll instead. Writes never block in the kernel:
// they wait in poll, at most the send time-out. Socket value 0 means "no
// connection".
//
// Threads: one thread may write while one other thread reads. Closing from
// any thread shuts the socket down, which wakes a read or a write blocked
// on it; the descriptor itself is closed once no read or write uses it, so
// a number that the system hands out again is never read by mistake.
// Writes never raise SIGPIPE.
class Conn {
public:
    Conn();
    // Wraps an open socket.
    explicit Conn(int socket);
    Conn(const Conn& other);
    Conn& operator=(const Conn& other);
    // Never closes the socket: owners call Close first.
    ~Conn();

    bool IsValid() const;
    int GetID() const;
    // Replaces any open socket with a new connection to a dotted-quad IPv4
    // host (no name lookup). The connection's lock is not held while the
    // dial waits: a Close from another thread returns at once and cancels
    // the dial, which then fails.
    bool DialTCP(const char* host, int port, float timeout, bool keepAlive);
    // Seconds one Write may wait for the peer to take its bytes; past it
    // the connection is closed and the write fails.
    static constexpr float kDefaultSendTimeout = 5.0f;
    void SetSendTimeout(float seconds);
    bool SetBlock(bool block);
    void Close();
    void Destroy() { Close(); }

    // Exactly n bytes; false (connection closed) on any failure.
    bool Read(void* buffer, std::size_t n);
    // All n bytes; false (connection closed) on any failure.
    bool Write(const void* buffer, std::size_t n);
    // One LEB128 value of at most ten bytes; a longer one is logged and
    // closes the connection.
    bool ReadUvarint(std::uint64_t* value);
    bool WriteUvarint(std::uint64_t value);
    // One frame of at most kMaxFrameLen bytes into data; a length-0 frame
    // leaves data empty.
    bool RecvFrame(std::string* data);
    // One frame of at most limit bytes (see FrameStatus).
    FrameStatus RecvFrame(std::string* data, std::uint64_t limit);
    // One frame; no data writes an empty frame.
    bool SendFrame(const std::string* data = nullptr);
    // A frame holding one message's serialisation; an empty frame clears
    // the message.
    bool ReadProto(Message* message);
    // Writes an empty frame for no message.
    bool WritePorto(const Message* message);

    // Whether errno is neither EINPROGRESS nor EAGAIN.
    static bool hasError();
    // Logs the text followed by " ,error code:%d." with errno.
    static void PrintError(const char* text);
    static bool InitSocket();

private:
    struct Shared;

    // Marks a read or write in progress; answers the socket or 0.
    int beginUse();
    void endUse();
    // Closes the connection when it still holds that socket.
    void closeSocket(int socket);
    bool readFrom(int socket, char* out, std::size_t n);
    bool waitFor(int socket, short events, const char* errorText);
    bool waitWritable(int socket, int milliseconds);
    bool skip(std::uint64_t n);

    Shared* m_pShared;
};

} // namespace google::protobuf::rpc
