#pragma once

#include <string>

namespace google::protobuf {
class Message;
class MethodDescriptor;
} // namespace google::protobuf

namespace google::protobuf::rpc {

// The calling side of a service: sends a request for a method and fills
// the response. Answers an error text, empty on success.
class Caller {
public:
    virtual ~Caller() = default;
    virtual std::string CallMethod(const MethodDescriptor* method, const Message* request,
                                   Message* response) = 0;
};

} // namespace google::protobuf::rpc
