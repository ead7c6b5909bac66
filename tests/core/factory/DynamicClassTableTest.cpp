/*
 * Builds table entries for a class and for a subclass without its own creator, and checks that the
 * exact-class test accepts the first object and rejects the second.
 */
#include "src/core/factory/DynamicClassTable.h"

#include <gtest/gtest.h>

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
    // The inherited creator built a plain Module, so b goes to Module's entry for destruction.
    good.destroy(b);
}
