#pragma once

#include <string>

namespace google::protobuf {
class Descriptor;
class FieldDescriptor;
class Message;
} // namespace google::protobuf

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace google::protobuf::xml {

// The conversion behind XmlMessage: the writer, the reader and the value
// encodings they share.
class XmlMessageImpl {
public:
    // The text being written: each line goes out at the current indentation
    // (two spaces a nesting level).
    class Printer {
    public:
        void PrintMessageHead(const Descriptor* descriptor);
        void PrintFieldHead(const FieldDescriptor* field);
        void PrintValue(const std::string& text);
        void PrintLine(const std::string& text);
        void Indent();
        void Outdent();
        const std::string& text() const { return text_; }

    private:
        std::string text_;
        std::string indent_;
        int level_ = 0;
    };

    XmlMessageImpl(const Message* source, Message* target);

    std::string Serialize() const;
    bool Parse(const std::string& text);
    bool Load(const std::string& path);
    const std::string& error() const { return error_; }

    // The type name a field element carries.
    static std::string TypeName(const FieldDescriptor* field);
    static const char* LabelName(const FieldDescriptor* field);
    static std::string EncodeString(const std::string& text);
    // Standard Base64, a line feed after every 72 characters.
    static std::string Base64Encode(const std::string& bytes);
    // Skips characters outside the alphabet; stops at "=".
    static std::string Base64Decode(const std::string& text);

private:
    void PrintMessage(Printer& printer, const Message& message) const;
    void PrintField(Printer& printer, const Message& message, const FieldDescriptor* field) const;
    bool Begin();
    bool FillDocument(const tinyxml2::XMLDocument& document);
    bool FillMessage(Message& message, const tinyxml2::XMLElement& element);
    bool FillField(Message& message, const FieldDescriptor* field, const tinyxml2::XMLElement& element);
    bool FillMessageField(Message& message, const FieldDescriptor* field,
                          const tinyxml2::XMLElement& element);

    const Message* source_;
    Message* target_;
    std::string error_;
};

} // namespace google::protobuf::xml
