/*
 * Checks a registry that turns class names into new objects and stores creator functions under
 * integer ids. The fixture registers two classes through the shared factory and records failed
 * checks in a list, so a test can tell a silent null from a reported one. A name lookup calls the
 * creator and returns a void pointer, which own() casts and wraps so the object is released at
 * scope end. An id lookup hands back the creator itself, uncalled. The factory is a process-wide
 * instance, so the fixture purges it after each test.
 */
#include "src/core/factory/DynamicClassFactory.h"

#include "engine/base/Assert.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class Module : public engine::Object {
public:
    VEK2_DYNAMIC_CLASS(Module)
    virtual int kind() const { return 1; }
};

class EyeModule : public Module {
public:
    VEK2_DYNAMIC_CLASS(EyeModule)
    int kind() const override { return 2; }
};

// A plain record without a constructor of its own: value-initialised.
struct GroundArea {
    VEK2_DYNAMIC_CLASS(GroundArea)
    float x, y, width, height;
    int type;
};

// Stands in for a creator registered under another class's name. Its objects answer kind 2 where
// Module's own creator gives 1, so a test can see which creator ran.
void* createSecondModule() {
    return new EyeModule();
}

class DynamicClassFactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory = DynamicClassFactory::share();
        factory->reg("Module", &Module::createDynamicClass);
        factory->reg("EyeModule", &EyeModule::createDynamicClass);
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                failedChecks.emplace_back(message);
                return true;
            });
    }
    // The hook captures this fixture, so it has to be removed before the fixture is destroyed. The
    // purge drops the registrations so that the next test starts from its own.
    void TearDown() override {
        DynamicClassFactory::purge();
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    }

    // Takes over the one reference a fresh object carries, and release() gives it up. The pointer
    // must come from a creator of Module or a class derived from it, since the cast from void* is
    // unchecked. Null is accepted and stays null.
    static std::unique_ptr<Module, void (*)(Module*)> own(void* object) {
        return {static_cast<Module*>(object), [](Module* m) {
                    if (m) m->release();
                }};
    }

    DynamicClassFactory* factory = nullptr;
    std::vector<std::string> failedChecks;
};

} // namespace

TEST_F(DynamicClassFactoryTest, EmptyAndUnknownNamesGiveNothingSilently) {
    EXPECT_EQ(factory->CreateClass(""), nullptr);
    EXPECT_EQ(factory->CreateClass("CRVSpriteNoSuchModule"), nullptr);
    EXPECT_EQ(factory->CreateClass("", "Module"), nullptr) << "an empty name does not fall back";
    EXPECT_TRUE(failedChecks.empty());
}

TEST_F(DynamicClassFactoryTest, CreatesANewObjectOfTheNamedClassEachTime) {
    auto first = own(factory->CreateClass("EyeModule"));
    auto second = own(factory->CreateClass("EyeModule"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->kind(), 2);
    // A count of 1 is what lets the release in own() destroy the object. A reference kept by the
    // factory would make it 2.
    EXPECT_EQ(first->retainCount(), 1u) << "the factory holds no reference";
}

TEST_F(DynamicClassFactoryTest, UnknownNameFallsBack) {
    auto fallback = own(factory->CreateClass("CRVSpriteEyeMisspelt", "EyeModule"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->kind(), 2);
    // The fallback is used just when the first name is unknown: Module is registered, so kind is
    // 1, not EyeModule's 2.
    auto named = own(factory->CreateClass("Module", "EyeModule"));
    EXPECT_EQ(named->kind(), 1);
    EXPECT_EQ(factory->CreateClass("Nothing", "AlsoNothing"), nullptr);
}

TEST_F(DynamicClassFactoryTest, ARegistrationReplacesTheEarlierOne) {
    // SetUp already registered this name, so this is the second registration, and the kind changes
    // from 1 to 2.
    factory->reg("Module", &createSecondModule);
    auto object = own(factory->CreateClass("Module"));
    EXPECT_EQ(object->kind(), 2);
}

TEST_F(DynamicClassFactoryTest, RegisteringAnEmptyNameIsAFailedCheck) {
    factory->reg("", &Module::createDynamicClass);
    ASSERT_EQ(failedChecks.size(), 1u);
    EXPECT_EQ(failedChecks[0], "");
    EXPECT_EQ(factory->CreateClass(""), nullptr);
}

TEST_F(DynamicClassFactoryTest, IdsHoldCreatorsWithoutCallingThem) {
    EXPECT_EQ(factory->CreateClass(7), nullptr);
    factory->reg(7, &Module::createDynamicClass);
    // Under an id a null creator leaves the earlier entry in place, whereas under a name it
    // replaces the entry.
    factory->reg(7, nullptr);
    EXPECT_EQ(factory->CreateClass(7), &Module::createDynamicClass) << "a null creator is ignored";
    factory->reg(7, &createSecondModule);
    EXPECT_EQ(factory->CreateClass(7), &createSecondModule);
}

TEST_F(DynamicClassFactoryTest, NullCreatorUnderANameCreatesNothing) {
    factory->reg("Module", nullptr);
    EXPECT_EQ(factory->CreateClass("Module"), nullptr);
}

TEST_F(DynamicClassFactoryTest, PlainRecordsAreZeroFilled) {
    factory->reg("GroundArea", &GroundArea::createDynamicClass);
    for (int i = 0; i < 3; ++i) {
        // GroundArea is not an engine object and has no release(), so plain delete frees it. Each
        // record goes at the end of its pass, so a later one may get the same memory again and
        // still has to read as zero.
        std::unique_ptr<GroundArea> area(static_cast<GroundArea*>(factory->CreateClass("GroundArea")));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->type, 0);
        EXPECT_EQ(area->width, 0.0f);
    }
}

TEST(DynamicClassFactoryLifetime, PurgeForgetsEveryRegistration) {
    DynamicClassFactory::share()->reg("Module", &Module::createDynamicClass);
    DynamicClassFactory::purge();
    // share() makes a new factory here after the purge, and the last purge removes that one too.
    EXPECT_FALSE(DynamicClassFactory::share()->isRegistered("Module"));
    DynamicClassFactory::purge();
}
