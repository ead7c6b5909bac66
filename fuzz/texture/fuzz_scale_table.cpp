// Arbitrary bytes read as the resolution scale table.
#include "src/core/texture/qelResScaleMgr.h"

#include "../FuzzFiles.h"

// The manager comes from shared(), so it can outlast one call; clear() runs before the load and
// after the last use to separate inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    const std::string path = fuzzInputFile("qelResScaleSetting.json", data, size);
    qelResScaleMgr* scales = qelResScaleMgr::shared();
    scales->clear();
    scales->initWithScaleSettingJsonFile(path);
    scales->pushInfo("a.png");
    scales->popInfo();
    scales->clear();
    return 0;
}
