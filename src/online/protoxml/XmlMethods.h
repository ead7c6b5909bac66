#pragma once

#include <string>

namespace google::protobuf {
class Message;
}

namespace google::protobuf::xml {

// The XML methods every message of the RPC layer carries. Failures are
// logged through protobuf's logging at warning level.
bool SerializeToXmlString(const Message& message, std::string* text);
bool SerializePartialToXmlString(const Message& message, std::string* text);
bool ParseFromXmlString(Message& message, const std::string& text);
bool ParsePartialFromXmlString(Message& message, const std::string& text);

} // namespace google::protobuf::xml
