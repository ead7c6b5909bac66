#pragma once

#include "src/online/protorpc/Conn.h"
#include "src/online/protorpc/wire.pb.h"

#include <cstdint>
#include <string>

namespace google::protobuf::rpc::wire {

// Largest header frame sent or accepted: Const's max_header_len default.
std::uint32_t MaxHeaderLen();

// Largest body a reader decompresses, in bytes. A body claiming more is
// refused before anything is allocated for it.
inline constexpr std::uint32_t kMaxRawBodyLen = 64u * 1024u * 1024u;

// The whole of one message as it crosses the wire (header frame, body
// frame) appended to out; the texts are those of the matching Send.
std::string EncodeRequest(std::uint64_t id, const std::string& method, const Message* request,
                          std::string* out);
std::string EncodeResponse(std::uint64_t id, const std::string& error, const Message* response,
                           std::string* out);

// Each answers an error text, empty on success.
std::string SendRequest(Conn* conn, std::uint64_t id, const std::string& method, const Message* request);
std::string RecvRequestHeader(Conn* conn, RequestHeader* header);
// With no message the body is read and checked, then dropped.
std::string RecvRequestBody(Conn* conn, const RequestHeader* header, Message* request);

std::string SendResponse(Conn* conn, std::uint64_t id, const std::string& error, const Message* response);
std::string RecvResponseHeader(Conn* conn, ResponseHeader* header);
std::string RecvResponseBody(Conn* conn, const ResponseHeader* header, Message* response);

} // namespace google::protobuf::rpc::wire
