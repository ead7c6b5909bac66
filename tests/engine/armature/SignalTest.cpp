/*
 * Checks that a Signal and its receivers keep the same view of their connections, whichever of
 * them goes first. The slots write into strings, so both the order of calls and a missing call can
 * be seen.
 */
#include "engine/base/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

struct Listener : SignalReceiver {
    std::string heard;
};

TEST(SignalTest, SlotsRunInConnectionOrderOncePerReceiverAndStopWithTheReceiver) {
    Signal<int> signal;
    std::string order;
    auto first = std::make_unique<Listener>();
    Listener second;
    signal.connect(first.get(), [&](int v) { order += "a" + std::to_string(v); });
    signal.connect(&second, [&](int v) { order += "b" + std::to_string(v); });
    // Connecting again replaces the receiver's slot in place.
    signal.connect(first.get(), [&](int v) { order += "A" + std::to_string(v); });
    signal.emit(1);
    EXPECT_EQ(order, "A1b1");
    // Destroying the receiver drops its slot, so emit(2) adds only "b2".
    first.reset();
    signal.emit(2);
    EXPECT_EQ(order, "A1b1b2");
    EXPECT_EQ(signal.slotCount(), 1u);
}

TEST(SignalTest, AReceiverDisconnectedDuringAnEmissionIsNotCalled) {
    Signal<> signal;
    Listener a, b;
    // a was connected first, so its slot runs first and removes b while the same emission is still
    // under way.
    signal.connect(&a, [&] { signal.disconnect(&b); });
    signal.connect(&b, [&] { b.heard = "called"; });
    signal.emit();
    EXPECT_EQ(b.heard, "");
    EXPECT_EQ(b.connectionCount(), 0u);
}

TEST(SignalTest, ASignalThatGoesFirstLeavesItsReceiversClean) {
    Listener a;
    {
        Signal<> signal;
        signal.connect(&a, [] {});
        EXPECT_EQ(a.connectionCount(), 1u);
    }
    EXPECT_EQ(a.connectionCount(), 0u);
}

} // namespace
} // namespace engine
