// The reference count at its edges: the last release deletes, a count
// already 0 is a failed check that deletes nothing.
#include "engine/base/Assert.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Reports its destruction through a counter outside the object, which can still be read after the
// delete, and sets the count directly so that a case can start from 0.
struct Counted : Object {
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    void setCount(unsigned count) { m_uReference.store(count); }
    int* deaths;
};

} // namespace

TEST(ObjectCounting, TheLastReleaseDeletesAndACountOfZeroIsAFailedCheck) {
    int failed = 0;
    // The hook counts failed checks and lets the test go on. It holds a reference to a local, so
    // it has to be taken out again before the function returns.
    ScriptEngineManager::sharedManager()->setAssertHook(
        [&failed](const char*, const char*, const char*, int) {
            ++failed;
            return true;
        });
    struct Case {
        const char* what;
        unsigned before;
        bool retain; // else release
        bool deleted;
        unsigned after; // when not deleted
        int failedChecks;
    } cases[] = {
        {"the last release", 1, false, true, 0, 0}, {"a release of two", 2, false, false, 1, 0},
        {"a retain", 1, true, false, 2, 0},         {"a release at zero", 0, false, false, 0, 1},
        {"a retain at zero", 0, true, false, 1, 1},
    };
    for (const Case& c : cases) {
        int deaths = 0;
        failed = 0;
        auto* object = new Counted(&deaths);
        object->setCount(c.before);
        Object* base = object;
        if (c.retain)
            base->retain();
        else
            base->release();
        EXPECT_EQ(deaths, c.deleted ? 1 : 0) << c.what;
        EXPECT_EQ(failed, c.failedChecks) << c.what;
        // After a delete the pointer dangles, so the count must not be read. A surviving object is
        // deleted directly, whatever its count, because one release would not free it from 2.
        if (deaths) continue;
        EXPECT_EQ(object->retainCount(), c.after) << c.what;
        delete object;
    }
    ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
}
