/*
 * Gives tests a director with a view and plays fingers by hand: a touch is made at a point,
 * wrapped in a one-element set and passed to the dispatcher with its phase. A test sends began,
 * then any moves, then ended, reusing one touch object throughout.
 */
#pragma once

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"

#include <gtest/gtest.h>

namespace engine::test {

// A 480 x 320 view under the director, and touches sent through its
// dispatcher at GL points.
class TouchFixture : public ::testing::Test {
protected:
    TouchFixture() {
        // Equal frame and design sizes keep the scale at 1, so only y needs flipping: GL y 190
        // becomes 130.
        m_view.setFrameSize(480, 320);
        m_view.setDesignResolutionSize(480, 320, ResolutionPolicy::FixedHeight);
        Director::sharedDirector()->setOpenGLView(&m_view);
    }
    ~TouchFixture() override {
        // Delegates and pooled objects go while the director still exists; the second clear takes
        // whatever the purge left in the pool.
        dispatcher()->removeAllDelegates();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
        Director::sharedDirector()->purgeDirector();
        PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    static TouchDispatcher* dispatcher() { return Director::sharedDirector()->getTouchDispatcher(); }

    Touch* touchAt(float x, float y, int id = 1) {
        auto* touch = new Touch();
        touch->autorelease();
        touch->setTouchInfo(id, x, 320 - y);
        return touch;
    }
    void send(Touch* touch, unsigned phase) {
        Array* set = Array::create();
        set->addObject(touch);
        dispatcher()->touches(set, nullptr, phase);
    }
    void moveTo(Touch* touch, float x, float y) {
        touch->setTouchInfo(touch->getID(), x, 320 - y);
        send(touch, kTouchMoved);
    }
    void tap(float x, float y) {
        Touch* touch = touchAt(x, y);
        send(touch, kTouchBegan);
        send(touch, kTouchEnded);
    }

    GLView m_view;
};

} // namespace engine::test
