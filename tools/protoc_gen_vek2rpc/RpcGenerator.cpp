#include "RpcGenerator.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/printer.h>
#include <google/protobuf/io/zero_copy_stream.h>

#include <map>
#include <memory>
#include <string>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FileDescriptor;
using google::protobuf::ServiceDescriptor;
using google::protobuf::compiler::GeneratorContext;
using google::protobuf::io::Printer;
using Vars = std::map<std::string, std::string>;

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string stripProto(const std::string& name) {
    const std::string suffix = ".proto";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return name;
}

std::string namespaceOf(const FileDescriptor* file) {
    return file->package().empty() ? std::string() : "::" + replaceAll(file->package(), ".", "::");
}

// protoc's C++ name of a message: nested types are joined with "_".
std::string className(const Descriptor* message) {
    std::string name = message->name();
    for (const Descriptor* outer = message->containing_type(); outer; outer = outer->containing_type())
        name = outer->name() + "_" + name;
    return name;
}

std::string qualifiedName(const Descriptor* message) {
    return namespaceOf(message->file()) + "::" + className(message);
}

void insertXmlMethods(const Descriptor* message, const std::string& header, GeneratorContext* context) {
    for (int i = 0; i < message->nested_type_count(); ++i)
        insertXmlMethods(message->nested_type(i), header, context);
    std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(
        context->OpenForInsert(header, "class_scope:" + message->full_name()));
    Printer printer(out.get(), '$');
    printer.Print(" public:\n"
                  "  // The message as readable XML and back (src/online/protoxml).\n"
                  "  bool SerializeToXmlString(std::string* text) const {\n"
                  "    return ::google::protobuf::xml::SerializeToXmlString(*this, text);\n"
                  "  }\n"
                  "  bool SerializePartialToXmlString(std::string* text) const {\n"
                  "    return ::google::protobuf::xml::SerializePartialToXmlString(*this, text);\n"
                  "  }\n"
                  "  bool ParseFromXmlString(const std::string& text) {\n"
                  "    return ::google::protobuf::xml::ParseFromXmlString(*this, text);\n"
                  "  }\n"
                  "  bool ParsePartialFromXmlString(const std::string& text) {\n"
                  "    return ::google::protobuf::xml::ParsePartialFromXmlString(*this, text);\n"
                  "  }\n");
}

Vars methodVars(const ServiceDescriptor* service, int index) {
    const auto* method = service->method(index);
    return {{"service", service->name()},
            {"method", method->name()},
            {"index", std::to_string(index)},
            {"request", qualifiedName(method->input_type())},
            {"response", qualifiedName(method->output_type())}};
}

void printServiceHeader(Printer& p, const ServiceDescriptor* service) {
    p.Print("class $service$_Stub;\n\n"
            "// The service $full$: a server implements its methods by overriding\n"
            "// them; CallMethod dispatches a method descriptor of this service.\n"
            "class $service$ : public ::google::protobuf::rpc::Service {\n"
            " public:\n"
            "  typedef $service$_Stub Stub;\n\n"
            "  $service$() = default;\n"
            "  ~$service$() override;\n"
            "  $service$(const $service$&) = delete;\n"
            "  $service$& operator=(const $service$&) = delete;\n\n"
            "  static const ::google::protobuf::ServiceDescriptor* descriptor();\n\n"
            "  std::string CallMethod(const ::google::protobuf::MethodDescriptor* method,\n"
            "                         const ::google::protobuf::Message* request,\n"
            "                         ::google::protobuf::Message* response) override;\n"
            "  const ::google::protobuf::ServiceDescriptor* GetDescriptor() override;\n"
            "  const ::google::protobuf::Message& GetRequestPrototype(\n"
            "      const ::google::protobuf::MethodDescriptor* method) const override;\n"
            "  const ::google::protobuf::Message& GetResponsePrototype(\n"
            "      const ::google::protobuf::MethodDescriptor* method) const override;\n\n",
            "service", service->name(), "full", service->full_name());
    for (int i = 0; i < service->method_count(); ++i)
        p.Print(methodVars(service, i),
                "  virtual std::string $method$(const $request$* request, $response$* response);\n");
    p.Print("};\n\n");
    p.Print("// Sends every method of $service$ through a caller (a client).\n"
            "class $service$_Stub : public $service$ {\n"
            " public:\n"
            "  explicit $service$_Stub(::google::protobuf::rpc::Caller* caller);\n"
            "  $service$_Stub(::google::protobuf::rpc::Caller* caller, bool ownsCaller);\n"
            "  ~$service$_Stub() override;\n\n"
            "  ::google::protobuf::rpc::Caller* caller() { return caller_; }\n\n",
            "service", service->name());
    for (int i = 0; i < service->method_count(); ++i)
        p.Print(methodVars(service, i),
                "  std::string $method$(const $request$* request, $response$* response) override;\n");
    p.Print("\n private:\n"
            "  ::google::protobuf::rpc::Caller* caller_;\n"
            "  bool ownsCaller_;\n"
            "};\n\n");
}

void printPrototype(Printer& p, const ServiceDescriptor* service, const char* which, const char* type) {
    const Vars vars = {{"service", service->name()}, {"which", which}};
    p.Print(vars,
            "const ::google::protobuf::Message& $service$::Get$which$Prototype(\n"
            "    const ::google::protobuf::MethodDescriptor* method) const {\n"
            "  switch (method != nullptr && method->service() == descriptor() ? method->index() : -1) {\n");
    for (int i = 0; i < service->method_count(); ++i) {
        Vars m = methodVars(service, i);
        m["type"] = m[type];
        p.Print(m, "    case $index$:\n      return $type$::default_instance();\n");
    }
    Vars first = methodVars(service, 0);
    first["type"] = first[type];
    p.Print(first, "    default:\n"
                   "      // A bad method is the caller's fault: reported, and answered\n"
                   "      // with the first method's type.\n"
                   "      vek2RpcReportBadMethod();\n"
                   "      return $type$::default_instance();\n"
                   "  }\n"
                   "}\n\n");
}

void printServiceSource(Printer& p, const ServiceDescriptor* service) {
    const Vars vars = {{"service", service->name()},
                       {"file", service->file()->name()},
                       {"serviceIndex", std::to_string(service->index())}};
    p.Print(vars,
            "$service$::~$service$() = default;\n\n"
            "const ::google::protobuf::ServiceDescriptor* $service$::descriptor() {\n"
            "  static const ::google::protobuf::FileDescriptor* const file =\n"
            "      ::google::protobuf::DescriptorPool::generated_pool()->FindFileByName(\"$file$\");\n"
            "  return file != nullptr ? file->service($serviceIndex$) : nullptr;\n"
            "}\n\n"
            "const ::google::protobuf::ServiceDescriptor* $service$::GetDescriptor() {\n"
            "  return descriptor();\n"
            "}\n\n"
            "std::string $service$::CallMethod(const ::google::protobuf::MethodDescriptor* method,\n"
            "                                  const ::google::protobuf::Message* request,\n"
            "                                  ::google::protobuf::Message* response) {\n"
            "  switch (method != nullptr && method->service() == descriptor() ? method->index() : -1) {\n");
    for (int i = 0; i < service->method_count(); ++i)
        p.Print(
            methodVars(service, i),
            "    case $index$: {\n"
            "      const auto* typedRequest = "
            "::google::protobuf::DynamicCastToGenerated<$request$>(request);\n"
            "      auto* typedResponse = ::google::protobuf::DynamicCastToGenerated<$response$>(response);\n"
            "      if (typedRequest == nullptr || typedResponse == nullptr)\n"
            "        return \"Bad request or response type for $service$::$method$().\";\n"
            "      return $method$(typedRequest, typedResponse);\n"
            "    }\n");
    p.Print("    default:\n"
            "      return kBadMethodIndex;\n"
            "  }\n"
            "}\n\n");
    printPrototype(p, service, "Request", "request");
    printPrototype(p, service, "Response", "response");
    for (int i = 0; i < service->method_count(); ++i)
        p.Print(methodVars(service, i), "std::string $service$::$method$(const $request$*, $response$*) {\n"
                                        "  return \"Method $service$::$method$() not implemented.\";\n"
                                        "}\n\n");
    p.Print(vars, "$service$_Stub::$service$_Stub(::google::protobuf::rpc::Caller* caller)\n"
                  "    : caller_(caller), ownsCaller_(false) {}\n\n"
                  "$service$_Stub::$service$_Stub(::google::protobuf::rpc::Caller* caller, bool ownsCaller)\n"
                  "    : caller_(caller), ownsCaller_(ownsCaller) {}\n\n"
                  "$service$_Stub::~$service$_Stub() {\n"
                  "  if (ownsCaller_) delete caller_;\n"
                  "}\n\n");
    for (int i = 0; i < service->method_count(); ++i)
        p.Print(methodVars(service, i),
                "std::string $service$_Stub::$method$(const $request$* request, $response$* response) {\n"
                "  if (caller_ == nullptr) return \"$service$_Stub: no caller.\";\n"
                "  return caller_->CallMethod(descriptor()->method($index$), request, response);\n"
                "}\n\n");
}

void openNamespace(Printer& p, const FileDescriptor* file, bool open) {
    if (file->package().empty()) return;
    const std::string ns = replaceAll(file->package(), ".", "::");
    p.Print(open ? "namespace $ns$ {\n\n" : "}  // namespace $ns$\n", "ns", ns);
}

// One generated file: its opening text, then every service of the file
// inside the file's namespace.
void writeServiceFile(const FileDescriptor* file, const std::string& name, const char* opening,
                      void (*printService)(Printer&, const ServiceDescriptor*), GeneratorContext* context) {
    std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(context->Open(name));
    Printer p(out.get(), '$');
    p.Print(opening, "file", file->name(), "base", stripProto(file->name()));
    openNamespace(p, file, true);
    for (int i = 0; i < file->service_count(); ++i)
        printService(p, file->service(i));
    openNamespace(p, file, false);
}

void generateServices(const FileDescriptor* file, const std::string& base, GeneratorContext* context) {
    writeServiceFile(file, base + ".rpc.pb.h",
                     "// Generated by protoc-gen-vek2rpc from $file$. DO NOT EDIT!\n"
                     "#pragma once\n\n"
                     "#include \"$base$.pb.h\"\n"
                     "#include \"src/online/protorpc/Service.h\"\n\n"
                     "#include <string>\n\n",
                     &printServiceHeader, context);
    writeServiceFile(file, base + ".rpc.pb.cc",
                     "// Generated by protoc-gen-vek2rpc from $file$. DO NOT EDIT!\n"
                     "#include \"$base$.rpc.pb.h\"\n\n"
                     "#include \"engine/base/Assert.h\"\n\n"
                     "#include <google/protobuf/descriptor.h>\n\n"
                     "namespace {\n\n"
                     "const char kBadMethodIndex[] = \"Bad method index; this should never happen.\";\n\n"
                     "void vek2RpcReportBadMethod() {\n"
                     "  ENGINE_ASSERT(false, kBadMethodIndex);\n"
                     "}\n\n"
                     "}  // namespace\n\n",
                     &printServiceSource, context);
}

} // namespace

bool RpcGenerator::Generate(const FileDescriptor* file, const std::string&, GeneratorContext* context,
                            std::string* error) const {
    for (int i = 0; i < file->service_count(); ++i) {
        if (file->service(i)->method_count() == 0) {
            *error = "service " + file->service(i)->full_name() + " has no method";
            return false;
        }
    }
    const std::string base = stripProto(file->name());
    if (file->message_type_count() > 0) {
        std::unique_ptr<google::protobuf::io::ZeroCopyOutputStream> out(
            context->OpenForInsert(base + ".pb.h", "includes"));
        Printer p(out.get(), '$');
        p.Print("#include \"src/online/protoxml/XmlMethods.h\"\n");
    }
    for (int i = 0; i < file->message_type_count(); ++i)
        insertXmlMethods(file->message_type(i), base + ".pb.h", context);
    if (file->service_count() > 0) generateServices(file, base, context);
    return true;
}
