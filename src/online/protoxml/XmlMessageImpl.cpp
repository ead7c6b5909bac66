#include "src/online/protoxml/XmlMessageImpl.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <tinyxml2.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace google::protobuf::xml {

namespace {

using Reflection = google::protobuf::Reflection;

const char kBinaryComment[] = "<!-- binary: base64 encoder -->";

std::string Hex(std::uint64_t value) {
    if (value == 0) return "0";
    char text[24];
    std::snprintf(text, sizeof text, "0x%" PRIx64, value);
    return text;
}

// The shortest text that reads back as the same value.
template <typename T> std::string Shortest(T value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string StringText(const FieldDescriptor* field, const std::string& value) {
    return field->type() == FieldDescriptor::TYPE_BYTES ? XmlMessageImpl::Base64Encode(value)
                                                        : XmlMessageImpl::EncodeString(value);
}

// The text of one scalar value: element `index` of a repeated field, or
// the singular value when index is -1.
std::string ValueText(const Message& message, const FieldDescriptor* field, int index) {
    const Reflection* r = message.GetReflection();
    const bool rep = index >= 0;
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return std::to_string(rep ? r->GetRepeatedInt32(message, field, index) : r->GetInt32(message, field));
    case FieldDescriptor::CPPTYPE_INT64:
        return std::to_string(rep ? r->GetRepeatedInt64(message, field, index) : r->GetInt64(message, field));
    case FieldDescriptor::CPPTYPE_UINT32:
        return Hex(rep ? r->GetRepeatedUInt32(message, field, index) : r->GetUInt32(message, field));
    case FieldDescriptor::CPPTYPE_UINT64:
        return Hex(rep ? r->GetRepeatedUInt64(message, field, index) : r->GetUInt64(message, field));
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return Shortest(rep ? r->GetRepeatedDouble(message, field, index) : r->GetDouble(message, field));
    case FieldDescriptor::CPPTYPE_FLOAT:
        return Shortest(rep ? r->GetRepeatedFloat(message, field, index) : r->GetFloat(message, field));
    case FieldDescriptor::CPPTYPE_BOOL:
        return (rep ? r->GetRepeatedBool(message, field, index) : r->GetBool(message, field)) ? "true"
                                                                                              : "false";
    case FieldDescriptor::CPPTYPE_ENUM:
        return (rep ? r->GetRepeatedEnum(message, field, index) : r->GetEnum(message, field))->name();
    case FieldDescriptor::CPPTYPE_STRING:
        return StringText(field,
                          rep ? r->GetRepeatedString(message, field, index) : r->GetString(message, field));
    case FieldDescriptor::CPPTYPE_MESSAGE:
        break;
    }
    return "";
}

std::string DefaultText(const FieldDescriptor* field) {
    if (!field->has_default_value()) return "";
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return std::to_string(field->default_value_int32());
    case FieldDescriptor::CPPTYPE_INT64:
        return std::to_string(field->default_value_int64());
    case FieldDescriptor::CPPTYPE_UINT32:
        return Hex(field->default_value_uint32());
    case FieldDescriptor::CPPTYPE_UINT64:
        return Hex(field->default_value_uint64());
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return Shortest(field->default_value_double());
    case FieldDescriptor::CPPTYPE_FLOAT:
        return Shortest(field->default_value_float());
    case FieldDescriptor::CPPTYPE_BOOL:
        return field->default_value_bool() ? "true" : "false";
    case FieldDescriptor::CPPTYPE_ENUM:
        return field->default_value_enum()->name();
    case FieldDescriptor::CPPTYPE_STRING:
        return StringText(field, field->default_value_string());
    case FieldDescriptor::CPPTYPE_MESSAGE:
        break;
    }
    return "";
}

// Stores one value read from its text; false for an enum name the enum does
// not declare (the value is skipped).
bool StoreValue(Message& message, const FieldDescriptor* field, const std::string& text) {
    const Reflection* r = message.GetReflection();
    const bool rep = field->is_repeated();
    const char* s = text.c_str();
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
        const auto v = static_cast<std::int32_t>(std::strtoll(s, nullptr, 10));
        rep ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
        const auto v = static_cast<std::int64_t>(std::strtoll(s, nullptr, 10));
        rep ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
        const auto v = static_cast<std::uint32_t>(std::strtoull(s, nullptr, 16));
        rep ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
        const auto v = static_cast<std::uint64_t>(std::strtoull(s, nullptr, 16));
        rep ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
        const double v = std::strtod(s, nullptr);
        rep ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
        const auto v = static_cast<float>(std::strtod(s, nullptr));
        rep ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_BOOL: {
        const bool v = text == "true";
        rep ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
        const EnumValueDescriptor* v = field->enum_type()->FindValueByName(text);
        if (v == nullptr) return false;
        rep ? r->AddEnum(&message, field, v) : r->SetEnum(&message, field, v);
        return true;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
        std::string v =
            field->type() == FieldDescriptor::TYPE_BYTES ? XmlMessageImpl::Base64Decode(text) : text;
        rep ? r->AddString(&message, field, std::move(v)) : r->SetString(&message, field, std::move(v));
        return true;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        break;
    }
    return false;
}

const char* Attribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

} // namespace

// ---- Printer

void XmlMessageImpl::Printer::PrintMessageHead(const Descriptor* descriptor) {
    PrintLine("<message name=\"" + descriptor->name() + "\" full_name=\"" + descriptor->full_name() + "\">");
}

void XmlMessageImpl::Printer::PrintFieldHead(const FieldDescriptor* field) {
    PrintLine(std::string("<field label=\"") + LabelName(field) + "\" type=\"" + TypeName(field) +
              "\" name=\"" + field->name() + "\" tag=\"" + std::to_string(field->number()) + "\" default=\"" +
              DefaultText(field) + "\">");
}

void XmlMessageImpl::Printer::PrintValue(const std::string& text) {
    PrintLine("<value>" + text + "</value>");
}

void XmlMessageImpl::Printer::PrintLine(const std::string& text) {
    text_ += indent_;
    text_ += text;
    text_ += '\n';
}

void XmlMessageImpl::Printer::Indent() {
    indent_ += "  ";
}

void XmlMessageImpl::Printer::Outdent() {
    if (!indent_.empty()) indent_.resize(indent_.size() - 2);
}

// ---- Names

const char* XmlMessageImpl::LabelName(const FieldDescriptor* field) {
    switch (field->label()) {
    case FieldDescriptor::LABEL_REQUIRED:
        return "required";
    case FieldDescriptor::LABEL_OPTIONAL:
        return "optional";
    case FieldDescriptor::LABEL_REPEATED:
        return "repeated";
    }
    return "???";
}

std::string XmlMessageImpl::TypeName(const FieldDescriptor* field) {
    switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return "int32";
    case FieldDescriptor::CPPTYPE_INT64:
        return "int64";
    case FieldDescriptor::CPPTYPE_UINT32:
        return "uint32";
    case FieldDescriptor::CPPTYPE_UINT64:
        return "uint64";
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return "double";
    case FieldDescriptor::CPPTYPE_FLOAT:
        return "float";
    case FieldDescriptor::CPPTYPE_BOOL:
        return "bool";
    case FieldDescriptor::CPPTYPE_STRING:
        return "string";
    case FieldDescriptor::CPPTYPE_ENUM:
        return field->enum_type()->name();
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return field->message_type()->name();
    }
    return "???";
}

// ---- Writing

XmlMessageImpl::XmlMessageImpl(const Message* source, Message* target) : source_(source), target_(target) {}

std::string XmlMessageImpl::Serialize() const {
    Printer printer;
    printer.PrintLine("<!-- ");
    printer.PrintLine("  Generated by the google::protobuf::xml::XmlMessage. DO NOT EDIT! ");
    printer.PrintLine("  Source: " + source_->GetDescriptor()->file()->name());
    printer.PrintLine("-->");
    printer.PrintLine("");
    PrintMessage(printer, *source_);
    return printer.text();
}

void XmlMessageImpl::PrintMessage(Printer& printer, const Message& message) const {
    const Descriptor* descriptor = message.GetDescriptor();
    printer.PrintMessageHead(descriptor);
    printer.Indent();
    for (int i = 0; i < descriptor->field_count(); ++i) {
        const FieldDescriptor* field = descriptor->field(i);
        printer.PrintFieldHead(field);
        printer.Indent();
        PrintField(printer, message, field);
        printer.Outdent();
        printer.PrintLine("</field>");
    }
    printer.Outdent();
    printer.PrintLine("</message>");
}

void XmlMessageImpl::PrintField(Printer& printer, const Message& message,
                                const FieldDescriptor* field) const {
    const Reflection* r = message.GetReflection();
    const bool bytes = field->type() == FieldDescriptor::TYPE_BYTES;
    const bool nested = field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE;
    auto print = [&](int index) {
        if (nested) {
            PrintMessage(printer, index >= 0 ? r->GetRepeatedMessage(message, field, index)
                                             : r->GetMessage(message, field));
            return;
        }
        if (bytes) printer.PrintLine(kBinaryComment);
        printer.PrintValue(ValueText(message, field, index));
    };
    if (field->is_repeated()) {
        const int size = r->FieldSize(message, field);
        for (int i = 0; i < size; ++i)
            print(i);
    } else if (r->HasField(message, field)) {
        print(-1);
    }
}

// ---- Reading

bool XmlMessageImpl::Begin() {
    error_.clear();
    if (target_ == nullptr) {
        error_ = "Xml: the message is read-only.";
        return false;
    }
    target_->Clear();
    return true;
}

bool XmlMessageImpl::Parse(const std::string& text) {
    if (!Begin()) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        error_ = std::string("Xml parse fail: ") + document.ErrorName() + " " + document.ErrorStr();
        return false;
    }
    return FillDocument(document);
}

bool XmlMessageImpl::Load(const std::string& path) {
    if (!Begin()) return false;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        error_ = std::string("Xml load file fail: ") + document.ErrorName() + " " + document.ErrorStr();
        return false;
    }
    return FillDocument(document);
}

bool XmlMessageImpl::FillDocument(const tinyxml2::XMLDocument& document) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("message");
    if (root == nullptr) {
        error_ = "Xml: can not find \"message\" tag.";
        return false;
    }
    return FillMessage(*target_, *root);
}

bool XmlMessageImpl::FillMessage(Message& message, const tinyxml2::XMLElement& element) {
    const Descriptor* descriptor = message.GetDescriptor();
    if (descriptor->name() != Attribute(element, "name") ||
        descriptor->full_name() != Attribute(element, "full_name")) {
        error_ = std::string("xml message name(\"") + Attribute(element, "full_name") +
                 "\") does not match pb message name(\"" + descriptor->full_name() + "\").";
        return false;
    }
    for (const tinyxml2::XMLElement* child = element.FirstChildElement("field"); child != nullptr;
         child = child->NextSiblingElement("field")) {
        const char* name = Attribute(*child, "name");
        const FieldDescriptor* field = descriptor->FindFieldByName(name);
        if (field == nullptr) {
            error_ = std::string("can not find field: ") + name + ".";
            return false;
        }
        if (!FillField(message, field, *child)) return false;
    }
    return true;
}

bool XmlMessageImpl::FillField(Message& message, const FieldDescriptor* field,
                               const tinyxml2::XMLElement& element) {
    const char* label = Attribute(element, "label");
    if (std::strcmp(label, LabelName(field)) != 0) {
        error_ = std::string("xml field label(") + label + ") do not match pb label type.";
        return false;
    }
    const char* type = Attribute(element, "type");
    if (TypeName(field) != type) {
        error_ = std::string("xml field type(") + type + ") do not match pb type(" + TypeName(field) + ").";
        return false;
    }
    if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE)
        return FillMessageField(message, field, element);

    std::vector<std::string> values;
    for (const tinyxml2::XMLElement* child = element.FirstChildElement("value"); child != nullptr;
         child = child->NextSiblingElement("value")) {
        const char* text = child->GetText();
        values.emplace_back(text != nullptr ? text : "");
    }
    if (!field->is_repeated() && values.size() > 1) {
        error_ = "xml field " + field->name() + " has more than one value.";
        return false;
    }
    for (const std::string& value : values)
        StoreValue(message, field, value);
    return true;
}

// A nested message that fails to fill fails the whole parse.
bool XmlMessageImpl::FillMessageField(Message& message, const FieldDescriptor* field,
                                      const tinyxml2::XMLElement& element) {
    const Reflection* r = message.GetReflection();
    for (const tinyxml2::XMLElement* child = element.FirstChildElement("message"); child != nullptr;
         child = child->NextSiblingElement("message")) {
        Message* nested =
            field->is_repeated() ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
        if (!FillMessage(*nested, *child)) return false;
    }
    return true;
}

} // namespace google::protobuf::xml
