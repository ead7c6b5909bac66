// The step hash entry of the shared library: the battle's step records as
// text, handed to the shell's sink.

#include "src/battle/field/CRVStepHash.h"
#include "src/core/ShellExports.h"

#include <cstdio>
#include <string>

namespace {

class ShellStepHashSink : public CRVStepHashSink {
public:
    void battleStarted(uint32_t seed) override {
        char line[48];
        std::snprintf(line, sizeof line, "battle seed %u\n", static_cast<unsigned>(seed));
        m_write(line, m_context);
    }
    void stepTaken(const CRVStepRecord& record) override {
        m_write(CRVStepHash::format(record).c_str(), m_context);
    }

    void (*m_write)(const char*, void*) = nullptr;
    void* m_context = nullptr;
};

ShellStepHashSink g_sink;

} // namespace

extern "C" void vek2_setStepHashSink(void (*sink)(const char* text, void* context), void* context) {
    g_sink.m_write = sink;
    g_sink.m_context = context;
    CRVStepHashSink::install(sink ? &g_sink : nullptr);
}
