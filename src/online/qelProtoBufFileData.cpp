/*
 * Adapts the file utilities' member call to the hook's plain function pointer.
 */
#include "src/online/qelProtoBufFileData.h"

#include "engine/platform/FileUtils.h"

unsigned char* qelProtoBufSetGetFileDataBufFuc(const char* path, const char* mode, unsigned long* size) {
    return engine::FileUtils::sharedFileUtils()->getFileData(path, mode, size);
}
