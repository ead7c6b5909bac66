/*
 * Builds a method's wire name by camel-casing the service and method names separately, then
 * joining them with a dot.
 */
#include "src/online/protorpc/Service.h"

#include <google/protobuf/descriptor.h>

namespace google::protobuf::rpc {

namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string Service::CamelCase(const std::string& name) {
    if (name.empty()) return name;
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    if (name[0] == '_') {
        out.push_back('X');
        i = 1;
    }
    while (i < name.size()) {
        const char c = name[i];
        // Dropped only before a lower-case letter, which the next pass capitalises; otherwise the
        // underscore is kept, so "a__b" gives "A_B".
        if (c == '_' && i + 1 < name.size() && isLower(name[i + 1])) {
            ++i;
            continue;
        }
        // A digit or dot ends a word, so a letter after it is raised: "a1b" gives "A1B".
        if (isDigit(c) || c == '.') {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(isLower(c) ? static_cast<char>(c - 'a' + 'A') : c);
        ++i;
        // The rest of the lower-case run is copied unchanged.
        while (i < name.size() && isLower(name[i]))
            out.push_back(name[i++]);
    }
    return out;
}

std::string Service::GetServiceName(const ServiceDescriptor* service) {
    return CamelCase(service->name());
}

std::string Service::GetServiceMethodName(const MethodDescriptor* method) {
    return GetServiceName(method->service()) + "." + CamelCase(method->name());
}

} // namespace google::protobuf::rpc
