#pragma once

#include <cstdint>
#include <string>

// A server that speaks the RPC protocol on loopback, written apart from the
// client's own frame code so that the two check each other. Every wait is
// bounded (a few seconds), so a broken client fails a test instead of
// hanging it.
class TestServer {
public:
    // One request as the server read it.
    struct Request {
        std::uint64_t id = 0;
        std::string method;
        std::uint32_t rawLen = 0;
        std::uint32_t compressedLen = 0;
        std::uint32_t checksum = 0;
        // The header frame and the compressed body frame as received.
        std::string headerBytes;
        std::string compressed;
        // The body after decompression.
        std::string raw;
        bool checksumOk = false;
    };

    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return m_port; }
    // Accepts the next client; false when none came in time.
    bool accept();
    // Closes the accepted client's socket.
    void dropClient();
    // Stops listening (later dials are refused).
    void stopListening();
    bool hasClient() const { return m_client >= 0; }

    bool sendRaw(const std::string& bytes);
    bool readExact(std::string* out, std::size_t n);
    // True when the client has closed its side (a read sees the end).
    bool clientClosed();
    bool readRequest(Request* out);

    static std::string varint(std::uint64_t value);
    static std::string frame(const std::string& bytes);
    // A whole message as the protocol frames it: a request header (pushes)
    // or a response header, then the compressed body.
    static std::string encodePush(std::uint64_t id, const std::string& method, const std::string& raw);
    static std::string encodeResponse(std::uint64_t id, const std::string& error, const std::string& raw);
    static std::uint32_t crc(const std::string& bytes);
    static std::string compress(const std::string& raw);

private:
    bool readVarint(std::uint64_t* value);
    bool readFrame(std::string* out);
    bool waitReadable();

    int m_listen = -1;
    int m_client = -1;
    int m_port = 0;
};
