#pragma once

#include "GoldenImage.h"

#include "engine/base/AutoreleasePool.h"

#include <string>

namespace engine::test {

// A GL context and a package folder whose "map/" holds armature resources
// written by the fixture writer; the folder is the file utilities' first
// search path. Tear-down purges the armature, sheet, texture and shader
// caches.
class UnitsArmatureTest : public GLContextTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes "map/<name>.*" from a description.
    void writeResource(const std::string& description, const std::string& name);
    const std::string& dir() const { return m_dir; }

    ThreadAutoreleasePool m_pool;
    std::string m_dir;
};

} // namespace engine::test
