#pragma once

#include <memory>
#include <string>

namespace google::protobuf {
class Message;
}

namespace google::protobuf::xml {

class XmlMessageImpl;

// A readable XML form of any message: its type, every declared field and
// every value. Writing needs only the message; reading clears the message
// and fills it from the text, keeping an error text when that fails.
class XmlMessage {
public:
    explicit XmlMessage(Message& message);
    // Writes only: parsing a message given as const fails.
    explicit XmlMessage(const Message& message);
    ~XmlMessage();
    XmlMessage(const XmlMessage&) = delete;
    XmlMessage& operator=(const XmlMessage&) = delete;

    std::string SerializeToString() const;
    bool SaveFile(const std::string& path) const;
    bool ParseFromString(const std::string& text);
    bool LoadFile(const std::string& path);
    const std::string& GetErrorText() const;

private:
    std::unique_ptr<XmlMessageImpl> impl_;
};

} // namespace google::protobuf::xml
