#include "src/online/protorpc/Wire.h"

#include "src/online/protorpc/HashCRC32.h"

#include <snappy.h>

#include <algorithm>

namespace google::protobuf::rpc::wire {

namespace {

// The serialisation of a payload, its compression and the header, in
// buffers kept per thread so that encoding a message allocates nothing
// once warm.
struct EncodeBuffers {
    std::string raw;
    // Holds the compressed bytes in its first compressedLength bytes.
    std::string compressed;
    std::size_t compressedLength = 0;
    // Holds the header frame and the body frame's length in its first bytes.
    std::string head;
};

EncodeBuffers& encodeBuffers() {
    thread_local EncodeBuffers buffers;
    return buffers;
}

// Received frames and decompressed bodies, kept per thread like the
// encoder's buffers.
struct DecodeBuffers {
    std::string frame;
    std::string raw;
};

DecodeBuffers& decodeBuffers() {
    thread_local DecodeBuffers buffers;
    return buffers;
}

// The most a kept buffer holds on to between messages; one that a large
// message grew beyond it is given back.
constexpr std::size_t kKeptBufferBytes = 64 * 1024;

void keepBounded(std::string* buffer) {
    if (buffer->capacity() > kKeptBufferBytes) std::string().swap(*buffer);
}

// Gives back what a large message grew the buffers to, however their use
// ends.
struct BoundedUse {
    std::string* first;
    std::string* second;
    ~BoundedUse() {
        keepBounded(first);
        if (second) keepBounded(second);
    }
};

// The whole of one message written to the connection at once.
std::string sendEncoded(Conn* conn, const std::string& encodeError, const std::string& bytes,
                        const char* writeError) {
    if (!encodeError.empty()) return encodeError;
    if (!conn->Write(bytes.data(), bytes.size())) return writeError;
    return {};
}

// Serialises and compresses a payload; false when it cannot be serialised.
bool compressBody(const Message* payload, EncodeBuffers* buffers) {
    buffers->raw.clear();
    if (payload && !payload->SerializeToString(&buffers->raw)) return false;
    const std::size_t bound = snappy::MaxCompressedLength(buffers->raw.size());
    if (buffers->compressed.size() < bound) buffers->compressed.resize(bound);
    snappy::RawCompress(buffers->raw.data(), buffers->raw.size(), buffers->compressed.data(),
                        &buffers->compressedLength);
    return true;
}

std::size_t uvarintSize(std::uint64_t value) {
    std::size_t size = 1;
    while (value >= 0x80) {
        value >>= 7;
        ++size;
    }
    return size;
}

char* writeUvarint(char* at, std::uint64_t value) {
    while (value >= 0x80) {
        *at++ = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    *at++ = static_cast<char>(value);
    return at;
}

// A header with all five fields set, as protobuf writes it: the fields in
// number order, the text field length-delimited.
struct HeaderFields {
    std::uint64_t id;
    const std::string& text;
    std::uint32_t rawLen, compressedLen, checksum;

    std::size_t size() const {
        return 5 + uvarintSize(id) + uvarintSize(text.size()) + text.size() + uvarintSize(rawLen) +
               uvarintSize(compressedLen) + uvarintSize(checksum);
    }
    char* write(char* at) const {
        *at++ = '\x08';
        at = writeUvarint(at, id);
        *at++ = '\x12';
        at = writeUvarint(at, text.size());
        at = std::copy(text.begin(), text.end(), at);
        *at++ = '\x18';
        at = writeUvarint(at, rawLen);
        *at++ = '\x20';
        at = writeUvarint(at, compressedLen);
        *at++ = '\x28';
        return writeUvarint(at, checksum);
    }
};

// Header then body frame appended to out; prefix names the operation in
// the texts.
std::string encode(const char* prefix, std::uint64_t id, const std::string& text, const Message* payload,
                   std::string* out) {
    EncodeBuffers& buffers = encodeBuffers();
    if (!compressBody(payload, &buffers)) return std::string(prefix) + ": SerializeToString failed.";
    const char* body = buffers.compressed.data();
    const std::size_t bodyLength = buffers.compressedLength;
    const HeaderFields header{id, text, static_cast<std::uint32_t>(buffers.raw.size()),
                              static_cast<std::uint32_t>(bodyLength), HashCRC32(body, bodyLength)};
    const std::size_t headerLength = header.size();
    if (headerLength > MaxHeaderLen()) return std::string(prefix) + ": header larger than max_header_len.";
    // The header frame and the body's length are written into the kept
    // buffer, then both frames are appended.
    std::string& head = buffers.head;
    const std::size_t headLength = uvarintSize(headerLength) + headerLength + uvarintSize(bodyLength);
    if (head.size() < headLength) head.resize(headLength);
    char* at = writeUvarint(head.data(), headerLength);
    at = header.write(at);
    writeUvarint(at, bodyLength);
    out->reserve(out->size() + headLength + bodyLength);
    out->append(head.data(), headLength);
    out->append(body, bodyLength);
    return {};
}

template <class Header> std::string recvHeader(Conn* conn, const std::string& prefix, Header* header) {
    std::string& bytes = decodeBuffers().frame;
    const BoundedUse use{&bytes, nullptr};
    switch (conn->RecvFrame(&bytes, MaxHeaderLen())) {
    case FrameStatus::kOk:
        break;
    case FrameStatus::kTooLong:
        return prefix + ": RecvFrame larger than max_header_len.";
    case FrameStatus::kFailed:
        return prefix + ": RecvFrame failed.";
    }
    if (!header->ParseFromString(bytes)) return prefix + ": ParseFromString failed.";
    return {};
}

// The checks of a body frame, in order: frame, checksum, decompression,
// length, parse.
std::string recvBody(Conn* conn, const std::string& prefix, std::uint32_t checksum, std::uint32_t rawLen,
                     Message* message) {
    DecodeBuffers& buffers = decodeBuffers();
    std::string& body = buffers.frame;
    std::string& raw = buffers.raw;
    const BoundedUse use{&body, &raw};
    if (!conn->RecvFrame(&body)) return prefix + ": RecvFrame failed.";
    if (HashCRC32(body.data(), body.size()) != checksum) return prefix + ": Unexpected checksum.";
    std::size_t length = 0;
    if (!snappy::GetUncompressedLength(body.data(), body.size(), &length) || length > kMaxRawBodyLen)
        return prefix + ": snappy::Uncompress failed.";
    if (raw.size() < length) raw.resize(length);
    if (!snappy::RawUncompress(body.data(), body.size(), raw.data()))
        return prefix + ": snappy::Uncompress failed.";
    if (length != rawLen) return prefix + ": Unexcpeted raw msg len.";
    if (message && !message->ParseFromArray(raw.data(), static_cast<int>(length)))
        return prefix + ": ParseFromString failed.";
    return {};
}

} // namespace

std::uint32_t MaxHeaderLen() {
    return Const::default_instance().max_header_len();
}

std::string EncodeRequest(std::uint64_t id, const std::string& method, const Message* request,
                          std::string* out) {
    return encode("SendRequest", id, method, request, out);
}

std::string EncodeResponse(std::uint64_t id, const std::string& error, const Message* response,
                           std::string* out) {
    return encode("SendResponse", id, error, response, out);
}

// Both frames go out in one write, from a buffer kept per thread.
std::string SendRequest(Conn* conn, std::uint64_t id, const std::string& method, const Message* request) {
    thread_local std::string bytes;
    bytes.clear();
    const BoundedUse use{&bytes, nullptr};
    return sendEncoded(conn, EncodeRequest(id, method, request, &bytes), bytes,
                       "SendRequest: SendFrame header failed.");
}

std::string SendResponse(Conn* conn, std::uint64_t id, const std::string& error, const Message* response) {
    thread_local std::string bytes;
    bytes.clear();
    const BoundedUse use{&bytes, nullptr};
    return sendEncoded(conn, EncodeResponse(id, error, response, &bytes), bytes,
                       "SendResponse: SendFrame header failed.");
}

std::string RecvRequestHeader(Conn* conn, RequestHeader* header) {
    return recvHeader(conn, "RecvRequestHeader", header);
}

std::string RecvResponseHeader(Conn* conn, ResponseHeader* header) {
    return recvHeader(conn, "RecvResponseHeader", header);
}

std::string RecvRequestBody(Conn* conn, const RequestHeader* header, Message* request) {
    return recvBody(conn, "RecvRequestBody", header->checksum(), header->raw_request_len(), request);
}

std::string RecvResponseBody(Conn* conn, const ResponseHeader* header, Message* response) {
    return recvBody(conn, "RecvResponseBody", header->checksum(), header->raw_response_len(), response);
}

} // namespace google::protobuf::rpc::wire
