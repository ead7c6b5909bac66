// Arbitrary bytes imported as a proto file (plain or in the compressed
// container), and its services' methods looked up.
#include "src/online/qelProtoDescriptorState.h"

#include "../FuzzFiles.h"

#include <google/protobuf/descriptor.h>

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string path = fuzzInputFile("import.proto", data, size);
    const std::string name = std::filesystem::path(path).filename().string();
    qelProtoDescriptorState state;
    state.SetProtoFileRootDir(std::filesystem::path(path).parent_path().string());
    if (!state.ImportProtoFile(name)) return 0;
    const google::protobuf::FileDescriptor* file = state.pool()->FindFileByName(name);
    for (int i = 0; file && i < file->service_count(); ++i)
        for (int m = 0; m < file->service(i)->method_count(); ++m)
            if (auto* request = state.NewRequest(file->service(i)->method(m)->full_name(), false))
                state.DeleteMessage(request);
    return 0;
}
