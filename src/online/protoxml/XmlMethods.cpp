/*
 * Each call wraps XmlMessage for one conversion and returns a bool. The non-partial pair insists
 * on required fields: writing tests them before any XML is made, reading tests them once the text
 * has been parsed. The partial pair skips that test, so parsing fails there only on text
 * XmlMessage rejects.
 */
#include "src/online/protoxml/XmlMethods.h"

#include "src/online/protoxml/XmlMessage.h"

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

namespace google::protobuf::xml {

bool SerializeToXmlString(const Message& message, std::string* text) {
    // Cleared before the test, so a refused message leaves an empty string and not the caller's
    // old text.
    text->clear();
    if (!message.IsInitialized()) {
        GOOGLE_LOG(WARNING) << "SerializeToXmlString failed: missing required fields: "
                            << message.InitializationErrorString();
        return false;
    }
    return SerializePartialToXmlString(message, text);
}

bool SerializePartialToXmlString(const Message& message, std::string* text) {
    *text = XmlMessage(message).SerializeToString();
    return true;
}

bool ParseFromXmlString(Message& message, const std::string& text) {
    XmlMessage xml(message);
    if (!xml.ParseFromString(text)) {
        GOOGLE_LOG(WARNING) << "ParseFromXmlString failed: " << xml.GetErrorText();
        return false;
    }
    // By now parsing has filled the message, and returning false does not undo that.
    if (!message.IsInitialized()) {
        GOOGLE_LOG(WARNING) << "ParseFromXmlString failed: missing required fields: "
                            << message.InitializationErrorString();
        return false;
    }
    return true;
}

bool ParsePartialFromXmlString(Message& message, const std::string& text) {
    XmlMessage xml(message);
    if (!xml.ParseFromString(text)) {
        GOOGLE_LOG(WARNING) << "ParsePartialFromXmlString failed: " << xml.GetErrorText();
        return false;
    }
    return true;
}

} // namespace google::protobuf::xml
