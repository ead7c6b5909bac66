#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace engine::test {

// A director over a 128x128 headless window showing 128x128 points.
class TransitionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.setFrameSize(128, 128);
        m_view.setDesignResolutionSize(128, 128, ResolutionPolicy::FixedHeight);
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        Director::sharedDirector()->setOpenGLView(&m_view);
    }
    void TearDown() override {
        Director::sharedDirector()->purgeDirector();
        ShaderCache::purgeSharedShaderCache();
    }
    Director* director() const { return Director::sharedDirector(); }
    // A scene filled with `fill`, with a square of `mark` in its lower left.
    static Scene* colouredScene(const Color4B& fill, const Color4B& mark) {
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(fill));
        LayerColor* square = LayerColor::create(mark, 32, 32);
        square->setPosition(16, 16);
        scene->addChild(square);
        return scene;
    }
    // Runs `scene` as the director's scene.
    void run(Scene* scene) {
        director()->runWithScene(scene);
        director()->setNextScene();
    }
    // One logic step of dt seconds.
    void step(float dt) {
        director()->getScheduler()->update(dt);
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }

    ThreadAutoreleasePool m_pool;
    GLView m_view;
};

} // namespace engine::test
