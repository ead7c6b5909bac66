#include "src/online/protorpc/Wire.h"

#include "src/online/protorpc/HashCRC32.h"

#include <snappy.h>

#include <algorithm>
#include <cstring>

namespace google::protobuf::rpc::wire {

namespace {

// The serialisation of a payload, its compression and the header, in
// buffers kept per thread so that encoding a message allocates nothing
// once warm (the first two given back past kKeptBufferBytes).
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
    // The most bytes the fields take beside the text: tags and varints at
    // their widest.
    static constexpr std::size_t kMostBesideText = 5 + 10 + 10 + 5 + 5 + 5;

    std::uint64_t id;
    const std::string& text;
    std::uint32_t rawLen, compressedLen, checksum;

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
    const BoundedUse use{&buffers.raw, &buffers.compressed};
    if (!compressBody(payload, &buffers)) return std::string(prefix) + ": SerializeToString failed.";
    const char* body = buffers.compressed.data();
    const std::size_t bodyLength = buffers.compressedLength;
    const std::uint32_t limit = MaxHeaderLen();
    // A text longer than the limit makes too long a header on its own.
    if (text.size() > limit) return std::string(prefix) + ": header larger than max_header_len.";
    const HeaderFields header{id, text, static_cast<std::uint32_t>(buffers.raw.size()),
                              static_cast<std::uint32_t>(bodyLength), HashCRC32(body, bodyLength)};
    // The fields go into the kept buffer after room for their frame's
    // length, which then goes right before them, and the body frame's
    // length after them; then both frames are appended.
    constexpr std::size_t kLengthRoom = 10;
    std::string& head = buffers.head;
    const std::size_t room = kLengthRoom + HeaderFields::kMostBesideText + text.size() + kLengthRoom;
    if (head.size() < room) head.resize(room);
    char* fields = head.data() + kLengthRoom;
    char* end = header.write(fields);
    const auto headerLength = static_cast<std::size_t>(end - fields);
    if (headerLength > limit) return std::string(prefix) + ": header larger than max_header_len.";
    end = writeUvarint(end, bodyLength);
    char length[kLengthRoom];
    const auto lengthSize = static_cast<std::size_t>(writeUvarint(length, headerLength) - length);
    char* begin = fields - lengthSize;
    std::memcpy(begin, length, lengthSize);
    const auto headLength = static_cast<std::size_t>(end - begin);
    out->reserve(out->size() + headLength + bodyLength);
    out->append(begin, headLength);
    out->append(body, bodyLength);
    return {};
}

// One varint as protobuf reads it (at most ten bytes, bits past 64
// dropped); null when the bytes end first or it runs longer.
const unsigned char* readVarint(const unsigned char* at, const unsigned char* end, std::uint64_t* value) {
    std::uint64_t result = 0;
    for (unsigned i = 0; i < 10 && at < end; ++i) {
        const unsigned char byte = *at++;
        result |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
        if (byte < 0x80) {
            *value = result;
            return at;
        }
    }
    return nullptr;
}

// One field of the canonical layout: its tag, then a varint.
const unsigned char* readField(const unsigned char* at, const unsigned char* end, unsigned char tag,
                               std::uint64_t* value) {
    if (at == end || *at != tag) return nullptr;
    return readVarint(at + 1, end, value);
}

void setText(RequestHeader* header, const char* text, std::size_t length) {
    header->set_method(text, length);
}

void setText(ResponseHeader* header, const char* text, std::size_t length) {
    header->set_error(text, length);
}

void setLengths(RequestHeader* header, std::uint32_t raw, std::uint32_t compressed) {
    header->set_raw_request_len(raw);
    header->set_snappy_compressed_request_len(compressed);
}

void setLengths(ResponseHeader* header, std::uint32_t raw, std::uint32_t compressed) {
    header->set_raw_response_len(raw);
    header->set_snappy_compressed_response_len(compressed);
}

// A header in the layout every sender writes (the five fields once each,
// in number order, nothing else) is read directly; false for any other
// bytes, which protobuf's parser then reads as it would any message.
template <class Header> bool parseCanonical(const std::string& bytes, Header* header) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = at + bytes.size();
    std::uint64_t id, textLength, raw, compressed, checksum;
    if (!(at = readField(at, end, 0x08, &id)) || !(at = readField(at, end, 0x12, &textLength)) ||
        textLength > static_cast<std::uint64_t>(end - at))
        return false;
    const auto* text = reinterpret_cast<const char*>(at);
    at += textLength;
    if (!(at = readField(at, end, 0x18, &raw)) || !(at = readField(at, end, 0x20, &compressed)) ||
        !(at = readField(at, end, 0x28, &checksum)) || at != end)
        return false;
    header->Clear();
    header->set_id(id);
    setText(header, text, static_cast<std::size_t>(textLength));
    setLengths(header, static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(compressed));
    header->set_checksum(static_cast<std::uint32_t>(checksum));
    return true;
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
    if (!parseCanonical(bytes, header) && !header->ParseFromString(bytes))
        return prefix + ": ParseFromString failed.";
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
