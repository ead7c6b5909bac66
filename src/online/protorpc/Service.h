#pragma once

#include "src/online/protorpc/Caller.h"

#include <string>

namespace google::protobuf {
class ServiceDescriptor;
}

namespace google::protobuf::rpc {

// The base of generated services, and the naming of their methods on the
// wire ("ClickService.Echo").
class Service : public Caller {
public:
    virtual const ServiceDescriptor* GetDescriptor() = 0;
    virtual const Message& GetRequestPrototype(const MethodDescriptor* method) const = 0;
    virtual const Message& GetResponsePrototype(const MethodDescriptor* method) const = 0;

    // echo -> Echo, update_state -> UpdateState, _x -> XX, a_1 -> A_1.
    static std::string CamelCase(const std::string& name);
    static std::string GetServiceName(const ServiceDescriptor* service);
    static std::string GetServiceMethodName(const MethodDescriptor* method);
};

} // namespace google::protobuf::rpc
