/*
 * Checks Dictionary's key order, key kinds, ownership and iteration, and then the value classes
 * stored in it. Containers and most values come from create() and are left to the autorelease pool
 * that the fixture empties after each test.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class DictionaryTest : public ::testing::Test {
protected:
    ~DictionaryTest() override { PoolManager::sharedPoolManager()->getCurPool()->clear(); }
    static std::vector<std::string> keys(const Dictionary* d) {
        std::vector<std::string> out;
        d->forEach([&](const Dictionary::Element& e) { out.push_back(e.strKey); });
        return out;
    }
};

TEST_F(DictionaryTest, StringKeysKeepInsertionOrder) {
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("1"), "zeta");
    d->setObject(String::create("2"), "alpha");
    d->setObject(String::create("3"), "mid");
    d->setObject(String::create("4"), "zeta"); // replaced in place
    EXPECT_EQ(keys(d), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_STREQ(d->valueForKey("zeta")->getCString(), "4");
    d->removeObjectForKey("alpha");
    EXPECT_EQ(keys(d), (std::vector<std::string>{"zeta", "mid"}));
    // A missing key gives null from objectForKey() but an empty String from valueForKey(), so the
    // latter's result can be used without a null check.
    EXPECT_EQ(d->objectForKey("alpha"), nullptr);
    EXPECT_STREQ(d->valueForKey("alpha")->getCString(), "");
    Array* all = d->allKeys();
    ASSERT_EQ(all->count(), 2u);
    EXPECT_STREQ(static_cast<String*>(all->objectAtIndex(1))->getCString(), "mid");
}

TEST_F(DictionaryTest, IntegerKeysAndKeyKindsDoNotMix) {
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(10), 5);
    d->setObject(Integer::create(20), -1);
    // The first key fixes the kind for the whole dictionary. A later key of the other kind is
    // ignored and leaves the count unchanged.
    d->setObject(Integer::create(30), "text"); // refused
    EXPECT_EQ(d->keyType(), Dictionary::KeyType::Integer);
    EXPECT_EQ(d->count(), 2u);
    EXPECT_EQ(static_cast<Integer*>(d->objectForKey(-1))->getValue(), 20);
    EXPECT_EQ(d->objectForKey("text"), nullptr);
}

TEST_F(DictionaryTest, RetainsItsObjectsAndCopiesDeeply) {
    auto* value = new Float(1.5f);
    Dictionary* d = Dictionary::create();
    d->setObject(value, "f");
    EXPECT_EQ(value->retainCount(), 2u);
    // copy() hands over a reference that the caller must release. Its values are copies too: equal
    // to the originals but different objects.
    auto* copy = static_cast<Dictionary*>(d->copy());
    EXPECT_NE(copy->objectForKey("f"), value);
    EXPECT_TRUE(copy->objectForKey("f")->isEqual(value));
    copy->release();
    d->removeAllObjects();
    EXPECT_EQ(value->retainCount(), 1u);
    value->release();
}

TEST_F(DictionaryTest, WalkSurvivesChangesDuringIt) {
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(1), "a");
    d->setObject(Integer::create(2), "b");
    std::vector<std::string> seen;
    d->forEach([&](const Dictionary::Element& e) {
        seen.push_back(e.strKey);
        // Empties the dictionary during the first visit, yet "b" is still visited: the walk covers
        // the elements present when it began. Array's walk differs here and stops at a change.
        d->removeAllObjects();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d->count(), 0u);
}

// A text with the int, float and bool it must be read as.
struct NumberCase {
    const char* text;
    int i;
    float f;
    bool b;
};

class StringValueTest : public DictionaryTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StringValueTest, ReadsLeadingNumbersAndTruth) {
    const NumberCase& c = GetParam();
    String* s = String::create(c.text);
    EXPECT_EQ(s->intValue(), c.i);
    EXPECT_FLOAT_EQ(s->floatValue(), c.f);
    EXPECT_EQ(s->boolValue(), c.b);
}

// Numbers are read from the front and the rest is ignored, so "3.5x" is 3 and 3.5. Truth does not
// follow the number: "abc" reads as 0 but is true, and only the empty text, "0" and both spellings
// of false give false here.
INSTANTIATE_TEST_SUITE_P(Texts, StringValueTest,
                         ::testing::Values(NumberCase{"12", 12, 12, true}, NumberCase{"3.5x", 3, 3.5f, true},
                                           NumberCase{"", 0, 0, false}, NumberCase{"0", 0, 0, false},
                                           NumberCase{"false", 0, 0, false}, NumberCase{"False", 0, 0, false},
                                           NumberCase{"-7", -7, -7, true}, NumberCase{"abc", 0, 0, true}));

TEST_F(DictionaryTest, ValueClassesCompareByValue) {
    EXPECT_TRUE(String::create("a")->isEqual(String::create("a")));
    EXPECT_FALSE(String::create("a")->isEqual(Integer::create(1)));
    EXPECT_TRUE(Integer::create(3)->isEqual(Integer::create(3)));
    // 3 and 3.5 would be equal if they were compared as whole numbers.
    EXPECT_FALSE(Float::create(3)->isEqual(Float::create(3.5f)));
    EXPECT_STREQ(String::createWithFormat("%d-%s", 4, "x")->getCString(), "4-x");
}

} // namespace
