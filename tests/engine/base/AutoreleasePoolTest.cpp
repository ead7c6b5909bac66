/*
 * Checks when objects die under manual counting, autorelease pools and weak references. Most pool
 * tests push a pool of their own, so that draining it touches only their objects, and pop it at
 * the end.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>
#include <thread>

using namespace engine;

namespace {
// Counts into an int owned by the test, since the object itself cannot be asked after its death.
struct Tracked : Object {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(AutoreleasePool, DrainReleasesOncePerAutorelease) {
    int deaths = 0;
    PoolManager::sharedPoolManager()->push();
    auto* a = new Tracked(&deaths);
    a->retain();
    // autorelease() leaves the count alone: it stays at 2 from new and retain(), and the drain
    // takes off one for each call.
    a->autorelease();
    a->autorelease(); // two pool references, count 2
    EXPECT_EQ(a->retainCount(), 2u);
    PoolManager::sharedPoolManager()->getCurPool()->clear();
    EXPECT_EQ(deaths, 1);
    PoolManager::sharedPoolManager()->pop();
}

TEST(AutoreleasePool, ObjectDestroyedEarlyLeavesThePool) {
    int deaths = 0;
    PoolManager::sharedPoolManager()->push();
    auto* a = new Tracked(&deaths);
    a->retain();
    a->autorelease();
    a->release();
    // Death also removes the object's pool entry; otherwise the later pop would release freed
    // memory.
    a->release(); // gone before the drain
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(PoolManager::sharedPoolManager()->getCurPool()->size(), 0u);
    PoolManager::sharedPoolManager()->pop();
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, AutoreleaseDuringDrainWaitsForNextDrain) {
    struct Chain : Object {
        // Runs while the pool is being drained and puts the next object into that same pool. That
        // object survives this drain and dies in the second clear().
        ~Chain() override {
            if (next) next->autorelease();
        }
        Object* next = nullptr;
    };
    PoolManager::sharedPoolManager()->push();
    auto* first = new Chain();
    int deaths = 0;
    auto* second = new Tracked(&deaths);
    first->next = second;
    first->autorelease();
    AutoreleasePool* pool = PoolManager::sharedPoolManager()->getCurPool();
    pool->clear();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(pool->size(), 1u);
    pool->clear();
    EXPECT_EQ(deaths, 1);
    PoolManager::sharedPoolManager()->pop();
}

TEST(AutoreleasePool, ScopedPoolDrainsOnExit) {
    int deaths = 0;
    {
        ThreadAutoreleasePool scope;
        (new Tracked(&deaths))->autorelease();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(AutoreleasePool, DestructionWithoutManagerDoesNotCreateOne) {
    bool hadManager = true;
    // A new thread has no pool manager yet, unlike the test's own thread, where other tests may
    // have made one.
    std::thread([&] {
        int deaths = 0;
        auto* a = new Tracked(&deaths);
        a->release();
        hadManager = PoolManager::existingForThisThread() != nullptr;
    }).join();
    EXPECT_FALSE(hadManager);
}

TEST(WeakRef, AnswersNullOnceTheObjectIsGone) {
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    WeakRef<Tracked> weak(a);
    WeakRef<Tracked> copy = weak;
    EXPECT_EQ(weak.get(), a);
    a->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.address(), a); // identity survives for comparisons
    WeakRef<Tracked> empty;
    EXPECT_EQ(empty.get(), nullptr);
}
