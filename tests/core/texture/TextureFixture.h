/*
 * Gives a texture test a clean start and undoes what it left in the shared caches and managers.
 * Those singletons outlive a single test, so TearDown purges or resets them while the GL context
 * still exists. Test pictures are written to disk as real PNG files, so loading goes through the
 * normal path.
 */
#pragma once

#include "GoldenImage.h"

#include "src/core/texture/qelAsyncTextureMgr.h"
#include "src/core/texture/qelDynTextureMgr.h"
#include "src/core/texture/qelSplitPlist.h"
#include "src/core/texture/qelTextureFramework.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "engine/sprite/TextureHooks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

// A GL context, the texture services hooked in, and a folder of pictures.
class TextureFixture : public engine::test::GLContextTest {
protected:
    void SetUp() override {
        // The context comes first, since textures need it. A derived fixture must likewise call
        // this SetUp before it loads anything.
        GLContextTest::SetUp();
        qelTextureFramework::installHooks();
        m_dir = std::filesystem::temp_directory_path() / ("vek2_textures_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        // Creates m_dir as well, being its parent.
        std::filesystem::create_directories(m_dir + "/qelSplitData");
        qelSplitPlist::shared()->setResFloderName(m_dir + "/qelSplitData");
    }
    void TearDown() override {
        // Frames refer to textures, so their cache goes first. Both go before the context is torn
        // down, because deleting a GL texture needs one.
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::TextureCache::purgeSharedTextureCache();
        qelSplitPlist::shared()->clear();
        // A test may have lowered the budget of this shared manager.
        qelDynTextureMgr::shared()->setTextureMemorySize(qelDynTextureMgr::kDefaultBudget);
        std::filesystem::remove_all(m_dir);
        GLContextTest::TearDown();
    }
    // Writes a solid square PNG and answers its path.
    std::string writePng(const std::string& name, int side = 8) {
        // Four bytes per pixel, so the default side of 8 gives 8 * 8 * 4 = 256 bytes.
        std::vector<unsigned char> pixels(size_t(side) * side * 4, 200);
        engine::Image image;
        image.initWithRawData(pixels.data(), side, side, 4);
        const std::string path = m_dir + "/" + name;
        image.saveToFile(path);
        return path;
    }
    engine::TextureCache* cache() { return engine::TextureCache::sharedTextureCache(); }
    engine::SpriteFrameCache* frames() { return engine::SpriteFrameCache::sharedSpriteFrameCache(); }

    std::string m_dir;
};
