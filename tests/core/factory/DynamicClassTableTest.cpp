#include "src/core/factory/DynamicClassTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(DynamicClassTable, NamesAreUnique) {
    std::set<std::string> names;
    for (const DynamicClassEntry& entry : dynamicClassTable()) {
        ASSERT_NE(entry.name, nullptr);
        EXPECT_FALSE(std::string(entry.name).empty());
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " is registered twice";
    }
}

TEST(DynamicClassTable, EveryRegisteredNameCreatesAnObjectOfItsClass) {
    DynamicClassFactory::purge();
    registerDynamicClasses();
    DynamicClassFactory* factory = DynamicClassFactory::share();
    EXPECT_EQ(factory->registeredCount(), dynamicClassTable().size());
    for (const DynamicClassEntry& entry : dynamicClassTable()) {
        void* first = factory->CreateClass(entry.name);
        void* second = factory->CreateClass(entry.name);
        ASSERT_NE(first, nullptr) << entry.name;
        EXPECT_NE(first, second) << entry.name;
        EXPECT_TRUE(entry.isExactClass(first)) << entry.name << " creates an object of another class";
        entry.destroy(first);
        entry.destroy(second);
    }
    DynamicClassFactory::purge();
}

namespace {

class Module : public engine::Object {
public:
    VEK2_DYNAMIC_CLASS(Module)
};

// Forgets to declare its own creator, so it inherits the base's.
class ForgetfulModule : public Module {};

} // namespace

TEST(DynamicClassTable, EntryCheckCatchesAnInheritedCreator) {
    const DynamicClassEntry good = VEK2_DYNAMIC_CLASS_ENTRY(Module);
    const DynamicClassEntry inherited = VEK2_DYNAMIC_CLASS_ENTRY(ForgetfulModule);
    EXPECT_STREQ(inherited.name, "ForgetfulModule");
    void* a = good.create();
    void* b = inherited.create();
    EXPECT_TRUE(good.isExactClass(a));
    EXPECT_FALSE(inherited.isExactClass(b));
    good.destroy(a);
    good.destroy(b);
}
