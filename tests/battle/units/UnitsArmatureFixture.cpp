/*
 * Gives each test a GL context and a temporary package folder as the single search path. Armature
 * files written there by writeResource() have to exist before a unit that uses them is made.
 */
#include "UnitsArmatureFixture.h"

#include "ArmatureFixtures.h"
#include "SheetFixture.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "src/battle/units/ArmatureResourceManager.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <filesystem>

namespace engine::test {

void UnitsArmatureTest::SetUp() {
    GLContextTest::SetUp();
    m_dir = makeTempDir("units_armature");
    std::filesystem::create_directories(m_dir + "/map");
    FileUtils::sharedFileUtils()->setSearchPaths({m_dir});
}

void UnitsArmatureTest::TearDown() {
    // The purges run before the base's TearDown(), while the GL context that owns the textures and
    // shaders still exists.
    ArmatureResourceManager::purge();
    CRVSpriteConfigManager::purge();
    FileUtils::sharedFileUtils()->setSearchPaths({});
    SpriteFrameCache::purgeSharedSpriteFrameCache();
    TextureCache::purgeSharedTextureCache();
    ShaderCache::purgeSharedShaderCache();
    GLContextTest::TearDown();
}

void UnitsArmatureTest::writeResource(const std::string& description, const std::string& name) {
    writeArmatureFixture(description, m_dir + "/map", name);
}

} // namespace engine::test
