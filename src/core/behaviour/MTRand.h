#pragma once

#include <cstdint>

namespace BehaviorTree {

// The MT19937 generator. Its state is process-wide: every instance draws
// from one sequence. The first instance made without a seed seeds it with
// 5489.
class MTRand_int32 {
public:
    MTRand_int32();
    explicit MTRand_int32(std::uint32_t s);
    MTRand_int32(const std::uint32_t* key, int length);
    virtual ~MTRand_int32() = default;

    // The standard single-word seeding.
    void seed(std::uint32_t s);
    // The standard seeding from a key array.
    void seed(const std::uint32_t* key, int length);
    // The next tempered 32-bit output.
    std::uint32_t operator()() { return rand_int32(); }

    static bool isSeeded() { return s_bInit; }

protected:
    std::uint32_t rand_int32();

private:
    static constexpr int kN = 624;
    static constexpr int kM = 397;
    static void genState();

    static std::uint32_t s_state[kN];
    static int s_p;
    static bool s_bInit;
};

// Draws doubles in the closed interval [0, 1].
class MTRand_closed : public MTRand_int32 {
public:
    MTRand_closed() = default;
    explicit MTRand_closed(std::uint32_t s) : MTRand_int32(s) {}
    double operator()() { return static_cast<double>(rand_int32()) * (1.0 / 4294967295.0); }
};

} // namespace BehaviorTree
