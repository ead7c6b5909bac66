// protoc-gen-vek2rpc: run by protoc with --vek2rpc_out next to --cpp_out
// (the same folder), see RpcGenerator.h.
#include "RpcGenerator.h"

#include <google/protobuf/compiler/plugin.h>

int main(int argc, char* argv[]) {
    RpcGenerator generator;
    return google::protobuf::compiler::PluginMain(argc, argv, &generator);
}
