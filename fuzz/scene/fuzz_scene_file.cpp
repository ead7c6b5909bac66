// Feeds arbitrary bytes to the scene-file loader as a scene file (plain or
// compressed), reads its level information and picture list, and builds
// every element under a parent node, as an immediate load does.
#include "../FuzzFiles.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "src/scene/EngineXmlParsers.h"
#include "src/scene/ZRNLevelLoader.h"
#include "src/scene/qelDwqMgrPool.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietEngine();
    static const bool registered = (registerGameXmlParsers(), true);
    (void)registered;
    engine::ThreadAutoreleasePool pool;
    const std::string path = fuzzInputFile("scene.dwq", data, size);
    engine::Node* parent = engine::Node::create();
    parent->retain();
    auto* loader = new ZRNLevelLoader();
    if (loader->qelLoadXmlFile(path)) {
        loader->initLevelInfo();
        loader->qelInitPng();
        loader->qelAddToNodeInit(parent);
        while (!loader->qelGetIsAddToNodeFinish())
            loader->qelAddToNode();
    }
    loader->release();
    parent->release();
    qelDwqMgrPool::sharedDwqMgrPool()->purgePool();
    return 0;
}
