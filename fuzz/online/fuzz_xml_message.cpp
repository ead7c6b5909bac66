// Reads arbitrary text as the XML form of a message with nested, repeated,
// enum, string and integer fields; whatever reads must write and read back
// to the same message.
#include "src/online/protoxml/XmlMessage.h"

#include <google/protobuf/descriptor.pb.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using google::protobuf::FileDescriptorProto;
    using google::protobuf::xml::XmlMessage;
    FileDescriptorProto message;
    if (!XmlMessage(message).ParseFromString(std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const std::string text = XmlMessage(message).SerializeToString();
    FileDescriptorProto back;
    if (!XmlMessage(back).ParseFromString(text)) std::abort();
    if (back.SerializeAsString() != message.SerializeAsString()) std::abort();
    return 0;
}
