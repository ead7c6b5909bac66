/*
 * Forwards serializing and parsing to an XmlMessageImpl that keeps plain pointers to the caller's
 * message, which must therefore outlive this object; only writing a file is done here.
 */
#include "src/online/protoxml/XmlMessage.h"

#include "src/online/protoxml/XmlMessageImpl.h"

#include <cstdio>

namespace google::protobuf::xml {

XmlMessage::XmlMessage(Message& message) : impl_(std::make_unique<XmlMessageImpl>(&message, &message)) {}

XmlMessage::XmlMessage(const Message& message) : impl_(std::make_unique<XmlMessageImpl>(&message, nullptr)) {}

// Defined here because unique_ptr needs the complete XmlMessageImpl to delete it.
XmlMessage::~XmlMessage() = default;

std::string XmlMessage::SerializeToString() const {
    return impl_->Serialize();
}

bool XmlMessage::SaveFile(const std::string& path) const {
    if (path.empty()) return false;
    const std::string text = SerializeToString();
    if (text.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing comes first so that a short write still releases the file; a failed final flush also
    // counts as failure.
    return std::fclose(file) == 0 && written;
}

bool XmlMessage::ParseFromString(const std::string& text) {
    return impl_->Parse(text);
}

bool XmlMessage::LoadFile(const std::string& path) {
    return impl_->Load(path);
}

const std::string& XmlMessage::GetErrorText() const {
    return impl_->error();
}

} // namespace google::protobuf::xml
