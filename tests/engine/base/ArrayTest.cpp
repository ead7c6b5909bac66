/*
 * Checks Array's order, ownership, editing and guarded iteration, with Integer objects as content.
 * Objects from create() are left to the current autorelease pool, which the fixture empties after
 * each test, while those made with new or copy() are released by hand.
 */
#include "engine/base/Array.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class ArrayTest : public ::testing::Test {
protected:
    ~ArrayTest() override { PoolManager::sharedPoolManager()->getCurPool()->clear(); }
    // The cast is unchecked, so this is only for arrays that hold nothing but Integers.
    static std::vector<int> values(const Array* array) {
        std::vector<int> out;
        array->forEach([&](Object* o) { out.push_back(static_cast<Integer*>(o)->getValue()); });
        return out;
    }
    Array* of(std::initializer_list<int> list) {
        Array* array = Array::create();
        for (int v : list)
            array->addObject(Integer::create(v));
        return array;
    }
};

TEST_F(ArrayTest, KeepsOrderAndRetainsItsObjects) {
    Array* array = Array::createWithCapacity(4);
    EXPECT_GE(array->capacity(), 4u);
    // new gives a count of 1 and addObject() makes it 2. After removal the test's own reference is
    // the last one, and release() ends it.
    auto* one = new Integer(1);
    array->addObject(one);
    EXPECT_EQ(one->retainCount(), 2u);
    array->insertObject(Integer::create(0), 0);
    array->addObject(Integer::create(2));
    EXPECT_EQ(values(array), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(array->indexOfObject(one), 1u);
    array->removeObject(one);
    EXPECT_EQ(one->retainCount(), 1u);
    EXPECT_EQ(array->indexOfObject(one), Array::kNotFound);
    one->release();
}

TEST_F(ArrayTest, EditingOperations) {
    Array* array = of({1, 2, 3, 2});
    array->removeObjectsInArray(of({2}));
    EXPECT_EQ(values(array), (std::vector<int>{1, 2, 3, 2})); // different objects: nothing removed
    Array* same = Array::create();
    // Takes the very objects at 1 and 3, since removal goes by identity and not by value.
    same->addObject(array->objectAtIndex(1));
    same->addObject(array->objectAtIndex(3));
    array->removeObjectsInArray(same);
    EXPECT_EQ(values(array), (std::vector<int>{1, 3}));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ(values(array), (std::vector<int>{3, 1}));
    // {3, 1} becomes {9, 1}, and reversed {1, 9}.
    array->replaceObjectAtIndex(0, Integer::create(9));
    array->reverseObjects();
    EXPECT_EQ(values(array), (std::vector<int>{1, 9}));
    array->removeLastObject();
    EXPECT_EQ(values(array), (std::vector<int>{1}));
    EXPECT_EQ(array->objectAtIndex(5), nullptr); // a failed check, no crash
}

TEST_F(ArrayTest, CopyIsDeepAndEqual) {
    Array* array = of({4, 5});
    auto* copy = static_cast<Array*>(array->copy());
    EXPECT_NE(copy->objectAtIndex(0), array->objectAtIndex(0));
    EXPECT_TRUE(copy->isEqualToArray(array));
    copy->release();
}

TEST_F(ArrayTest, GuardedWalkStopsWhenTheArrayChanges) {
    Array* array = of({1, 2, 3});
    int visited = 0;
    testing::internal::CaptureStdout();
    // The first call adds an object. The walk notices the change once the callback returns, prints
    // the message and stops, so 2 and 3 are never visited.
    array->forEach([&](Object*) {
        ++visited;
        if (visited == 1) array->addObject(Integer::create(4));
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error:array modified in iteration!\n");
    EXPECT_EQ(visited, 1);
}

TEST_F(ArrayTest, GuardedWalkStopsWhenAsked) {
    Array* array = of({1, 2, 3});
    int visited = 0;
    // A callback that returns true ends the walk.
    array->forEach([&](Object*) { return ++visited == 2; });
    EXPECT_EQ(visited, 2);
}

} // namespace

TEST_F(ArrayTest, ReorderTakesOnlyAPermutation) {
    Array* array = of({10, 20, 30});
    // Each entry names the old index to take from: {2, 0, 1} gives 30, 10, 20. Read the other way
    // round, it would give 20, 30, 10.
    EXPECT_TRUE(array->reorder({2, 0, 1}));
    EXPECT_EQ(values(array), (std::vector<int>{30, 10, 20}));
    // Too short, an index used twice, and an index past the end. A refused order must leave the
    // array as it was.
    const std::vector<std::vector<unsigned>> refused = {{0, 1}, {0, 0, 1}, {0, 1, 3}};
    for (const auto& order : refused)
        EXPECT_FALSE(array->reorder(order));
    EXPECT_EQ(values(array), (std::vector<int>{30, 10, 20}));
}
