#pragma once

// The closing lines of a benchmark: one "ratio NAME VALUE goal <= X" (or
// ">=") line per figure, a "missed goal" line for each figure outside its
// goal, and the exit status that ./run bench reads (non-zero when a figure
// missed its goal or the benchmark itself went wrong).

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Seconds that one call of run takes.
template <class F> double benchSeconds(F&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class BenchGoals {
public:
    // A figure that should stay at or below goal.
    void atMost(const char* name, double value, double goal) {
        report(name, value, "<=", goal, value <= goal);
    }
    // A figure that should stay at or above goal.
    void atLeast(const char* name, double value, double goal) {
        report(name, value, ">=", goal, value >= goal);
    }
    // The measurement itself went wrong (a failed call, a wrong checksum).
    void fail(const char* what) {
        std::printf("benchmark failed: %s\n", what);
        m_failed = true;
    }
    int exitCode() const {
        for (const std::string& name : m_missed)
            std::printf("missed goal: %s\n", name.c_str());
        return m_failed || !m_missed.empty() ? 1 : 0;
    }

private:
    void report(const char* name, double value, const char* op, double goal, bool met) {
        std::printf("ratio %s %.3f goal %s %g\n", name, value, op, goal);
        if (!met) m_missed.emplace_back(name);
    }

    std::vector<std::string> m_missed;
    bool m_failed = false;
};
