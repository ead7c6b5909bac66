#pragma once

#include <google/protobuf/compiler/code_generator.h>

#include <string>

// The code the RPC layer adds to protoc's C++ output for a proto file
// "name.proto":
// - in every message class of "name.pb.h" (protoc's insertion points), the
//   XML methods SerializeToXmlString, SerializePartialToXmlString,
//   ParseFromXmlString and ParsePartialFromXmlString;
// - for every service, "name.rpc.pb.h" and "name.rpc.pb.cc": the service
//   class over google::protobuf::rpc::Service, whose methods answer an
//   error text (empty on success), and its stub, which sends each method
//   through a google::protobuf::rpc::Caller.
class RpcGenerator : public google::protobuf::compiler::CodeGenerator {
public:
    bool Generate(const google::protobuf::FileDescriptor* file, const std::string& parameter,
                  google::protobuf::compiler::GeneratorContext* context, std::string* error) const override;
};
