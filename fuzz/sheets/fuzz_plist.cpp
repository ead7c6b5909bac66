// Arbitrary bytes read as a property list, and, when it is one, taken as a
// sprite sheet over a texture without pixels.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/PlistReader.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"

#include "../FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quietEngine();
    engine::ThreadAutoreleasePool pool;
    const engine::PlistValue sheet =
        engine::PlistReader::parse(reinterpret_cast<const char*>(data), size, "fuzz");
    if (sheet.isNull()) return 0;
    engine::Texture2D* texture = new engine::Texture2D();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithDictionary(sheet, texture, "fuzz.plist");
    cache->spriteFrameByName("a.png");
    cache->removeSpriteFrames();
    texture->release();
    return 0;
}
