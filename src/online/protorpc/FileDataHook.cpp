/*
 * Keeps one process-wide function pointer in an atomic, so a thread may replace it while others
 * fetch it.
 */
#include "src/online/protorpc/FileDataHook.h"

#include <atomic>

namespace google::protobuf::io {

namespace {
std::atomic<qelGetFileDataBufFunc> g_hook{nullptr};
}

void qelProtoBufSetGetFileDataBufFuc(qelGetFileDataBufFunc hook) {
    g_hook.store(hook);
}

qelGetFileDataBufFunc qelProtoBufGetGetFileDataBufFuc() {
    return g_hook.load();
}

} // namespace google::protobuf::io
