/*
 * Crashes forked children on purpose and checks what the crash handler leaves behind. A child
 * installs its handlers, faults, and sends one line per callback through a pipe; the parent reads
 * the pipe to its end, collects the wait status and then parses the dump file the line names. The
 * fork keeps both the fault and the installed signal handlers out of the test process. The last
 * two tests need no child: they look at the restored signal action and at the paths a descriptor
 * makes up.
 */
#include "platform/crash/ExceptionHandler.h"
#include "platform/crash/MinidumpFormat.h"

#include "engine/platform/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace crash;

// Write end of the report pipe. Only the child sets it, and it must do so before crashing, because
// the callback is installed with a null context and has no other way to the pipe.
int g_reportFd = -1;

// The child died of the signal; under the address sanitizer, whose own
// handler takes the signal over after ours, it exits with a failure.
bool diedOf(int status, int signal) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
#if defined(__SANITIZE_ADDRESS__)
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
#else
    return false;
#endif
}

// Sends "<succeeded> <path>" to the parent through the pipe.
bool reportToParent(const MinidumpDescriptor& descriptor, void*, bool succeeded) {
    // A stack buffer and a bare write(), since this runs inside a signal handler, where allocating
    // could deadlock on a heap lock the crashed code still holds. The copy loop stops one byte
    // early, so the closing newline fits even when the path is cut.
    char line[MinidumpDescriptor::kMaxPath + 4];
    line[0] = succeeded ? '1' : '0';
    line[1] = ' ';
    std::size_t n = 2;
    for (const char* p = descriptor.path(); *p && n + 1 < sizeof line; ++p)
        line[n++] = *p;
    line[n++] = '\n';
    if (::write(g_reportFd, line, n) < 0) return false;
    return succeeded;
}

// A write to an unmapped page near address 0 (not a null pointer, which the
// undefined-behaviour sanitizer would stop first).
constexpr uintptr_t kBadAddress = 16;
__attribute__((noinline)) void crashByNullWrite() {
    // Volatile hides the constant from the optimiser, which could otherwise drop the store or turn
    // it into a trap with a different signal.
    volatile uintptr_t address = kBadAddress;
    *reinterpret_cast<volatile int*>(address) = 42;
}

__attribute__((noinline)) void crashByAbort() {
    std::abort();
}

// Runs a thread's stack out: only a handler on an alternate stack can run.
volatile bool g_stopRecursing = false;
__attribute__((noinline)) int recurse(int depth) {
    // Each call takes at least 512 bytes, and the volatile write keeps the array from being
    // optimised away, so the stack runs out after a bounded number of calls.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    // Nothing sets the flag, but a volatile has to be read each time, so the compiler cannot
    // conclude that the recursion is endless.
    if (g_stopRecursing) return frame[0];
    // The addition after the call prevents a tail call, which would reuse one frame and loop
    // forever instead of overflowing.
    return recurse(depth + 1) + frame[0];
}

void crashByWorkerStackOverflow() {
    // The alternate signal stack is a per-thread setting, so one installed on the main thread
    // would not help here. The signal ends the whole process while join() is still waiting.
    engine::Thread worker;
    worker.start([] { recurse(0); });
    worker.join();
}

// A whole dump file in memory; an rva is an offset from its first byte. at() copies the bytes out,
// so unaligned offsets are fine, and a read past the end gives a zeroed value: an empty file reads
// as a header with 0 streams.
struct Dump {
    std::vector<char> bytes;
    template <class T> T at(uint32_t rva) const {
        T value{};
        if (rva + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + rva, sizeof(T));
        return value;
    }
    // Scans the directory for the first stream of the type. The result points into bytes, so it is
    // valid only while this Dump lives unchanged.
    const MinidumpDirectory* find(uint32_t type) const {
        const auto header = at<MinidumpHeader>(0);
        for (uint32_t i = 0; i < header.numberOfStreams; ++i) {
            auto* dir = reinterpret_cast<const MinidumpDirectory*>(bytes.data() + header.streamDirectoryRva +
                                                                   i * sizeof(MinidumpDirectory));
            if (dir->streamType == type) return dir;
        }
        return nullptr;
    }
    // A string is a 32-bit length in bytes followed by 16-bit units: length 10 means 5 characters,
    // starting at rva + 4. Only the low byte of each unit is kept, which is enough for ASCII text.
    std::string string(uint32_t rva) const {
        const uint32_t length = at<uint32_t>(rva);
        std::string text;
        for (uint32_t i = 0; i < length / 2; ++i)
            text += static_cast<char>(at<uint16_t>(rva + 4 + i * 2));
        return text;
    }
};

class ExceptionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("vek2_crash_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "first");
        fs::create_directories(m_dir / "second");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Crashes a child in the given way after installing handlers for each
    // folder in turn; answers the child's report line and its wait status.
    std::string crashChild(void (*crash)(), const std::vector<fs::path>& folders, int& status) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            g_reportFd = fds[1];
            std::vector<ExceptionHandler*> handlers;
            // The handlers are never deleted: destroying one puts the previous signal handling
            // back, and the crash would then go unreported.
            for (const fs::path& folder : folders)
                handlers.push_back(
                    new ExceptionHandler(MinidumpDescriptor(folder.c_str()), reportToParent, nullptr, true));
            // Should the crash function return, the child exits with 0, which diedOf() rejects.
            // _exit() skips the exit handlers and buffered output inherited from the parent.
            crash();
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string report;
        char buffer[256];
        ssize_t n;
        // Reading ends only when no process holds the write end, which is why the parent closed
        // its own copy first. Draining the pipe before waitpid() also means the child cannot block
        // on a full pipe.
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            report.append(buffer, static_cast<size_t>(n));
        ::close(fds[0]);
        ::waitpid(pid, &status, 0);
        return report;
    }

    static Dump readDump(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        Dump dump;
        dump.bytes.assign(std::istreambuf_iterator<char>(in), {});
        return dump;
    }

    fs::path m_dir;
};

TEST_F(ExceptionHandlerTest, FaultWritesAStandardMinidumpAndCallsBackWithItsPath) {
    int status = 0;
    const std::string report = crashChild(crashByNullWrite, {m_dir / "first"}, status);
    EXPECT_TRUE(diedOf(status, SIGSEGV)) << status;
    ASSERT_GT(report.size(), 2u);
    EXPECT_EQ(report[0], '1');
    // Drops the flag, the space and the newline, 3 characters in all: "1 /a/b.dmp\n" has 11, so 8
    // are taken from index 2.
    const std::string path = report.substr(2, report.size() - 3);
    EXPECT_EQ(fs::path(path).parent_path(), m_dir / "first");
    EXPECT_EQ(fs::path(path).extension(), ".dmp");

    const Dump dump = readDump(path);
    const auto header = dump.at<MinidumpHeader>(0);
    EXPECT_EQ(header.signature, kMinidumpSignature);
    // The format keeps its version number in the low 16 bits; the high half is left to the writer.
    EXPECT_EQ(header.version & 0xffff, kMinidumpVersion);
    ASSERT_EQ(header.numberOfStreams, 4u);
    for (uint32_t type : {kThreadListStream, kModuleListStream, kExceptionStream, kSystemInfoStream}) {
        const MinidumpDirectory* dir = dump.find(type);
        ASSERT_NE(dir, nullptr) << "stream " << type;
        // A stream that ends beyond the file would mean a truncated dump or a wrong offset.
        EXPECT_LE(dir->location.rva + dir->location.dataSize, dump.bytes.size());
    }

    const auto exception = dump.at<MinidumpExceptionStream>(dump.find(kExceptionStream)->location.rva);
    EXPECT_EQ(exception.exceptionRecord.exceptionCode, static_cast<uint32_t>(SIGSEGV));
    // For a memory fault this is the address that was accessed, 16, and not that of the faulting
    // instruction.
    EXPECT_EQ(exception.exceptionRecord.exceptionAddress, kBadAddress);
    EXPECT_EQ(exception.threadContext.dataSize, sizeof(MinidumpContextAmd64));

    const uint32_t threadsRva = dump.find(kThreadListStream)->location.rva;
    // The list opens with a 32-bit count, so the first entry lies 4 bytes further on. The count is
    // 1 because fork() copies only the calling thread.
    ASSERT_EQ(dump.at<uint32_t>(threadsRva), 1u);
    const auto thread = dump.at<MinidumpThread>(threadsRva + 4);
    EXPECT_EQ(thread.threadId, exception.threadId);
    const auto context = dump.at<MinidumpContextAmd64>(thread.threadContext.rva);
    EXPECT_EQ(context.contextFlags, kContextAmd64Full);
    EXPECT_NE(context.rip, 0u);
    EXPECT_GE(context.rsp, thread.stack.startOfMemoryRange);
    EXPECT_GT(thread.stack.memory.dataSize, 0u);

    const uint32_t modulesRva = dump.find(kModuleListStream)->location.rva;
    const uint32_t moduleCount = dump.at<uint32_t>(modulesRva);
    ASSERT_GT(moduleCount, 0u);
    bool foundSelf = false, ripInAModule = false;
    const std::string self = fs::canonical("/proc/self/exe").string();
    for (uint32_t i = 0; i < moduleCount; ++i) {
        const auto module = dump.at<MinidumpModule>(modulesRva + 4 + i * sizeof(MinidumpModule));
        if (dump.string(module.moduleNameRva) == self) foundSelf = true;
        // The range is half open: an address equal to base plus size already lies outside the
        // module. The crash function is compiled into this executable, so its rip has to fall into
        // a listed module.
        if (context.rip >= module.baseOfImage && context.rip < module.baseOfImage + module.sizeOfImage)
            ripInAModule = true;
    }
    EXPECT_TRUE(foundSelf) << self;
    EXPECT_TRUE(ripInAModule);

    const auto system = dump.at<MinidumpSystemInfo>(dump.find(kSystemInfoStream)->location.rva);
    EXPECT_EQ(system.processorArchitecture, kProcessorArchitectureAmd64);
    EXPECT_EQ(system.platformId, kPlatformLinux);
    EXPECT_GT(system.numberOfProcessors, 0);
    // rfind() from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(dump.string(system.csdVersionRva).rfind("Linux", 0), 0u);
}

TEST_F(ExceptionHandlerTest, AStackOverflowOnAWorkerThreadIsReported) {
    int status = 0;
    const std::string report = crashChild(crashByWorkerStackOverflow, {m_dir / "first"}, status);
    EXPECT_TRUE(diedOf(status, SIGSEGV)) << status;
    ASSERT_GT(report.size(), 2u) << "no report: the handler found no stack to run on";
    EXPECT_EQ(report[0], '1');
    EXPECT_TRUE(fs::exists(report.substr(2, report.size() - 3)));
}

TEST_F(ExceptionHandlerTest, AbortIsReportedAndStillEndsTheProcess) {
    int status = 0;
    const std::string report = crashChild(crashByAbort, {m_dir / "first"}, status);
    EXPECT_TRUE(diedOf(status, SIGABRT)) << status;
    ASSERT_FALSE(report.empty());
    const Dump dump = readDump(report.substr(2, report.size() - 3));
    const auto exception = dump.at<MinidumpExceptionStream>(dump.find(kExceptionStream)->location.rva);
    EXPECT_EQ(exception.exceptionRecord.exceptionCode, static_cast<uint32_t>(SIGABRT));
}

TEST_F(ExceptionHandlerTest, NewerHandlerReplacesTheOlderOne) {
    int status = 0;
    // Folder order is installation order, so the handler for "second" is the newer one.
    const std::string report = crashChild(crashByNullWrite, {m_dir / "first", m_dir / "second"}, status);
    // One report, written into the second folder.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1);
    EXPECT_TRUE(fs::is_empty(m_dir / "first"));
    EXPECT_FALSE(fs::is_empty(m_dir / "second"));
}

TEST_F(ExceptionHandlerTest, UnwritableFolderCallsBackWithFailure) {
    int status = 0;
    // SetUp() creates neither level of this path, so the dump cannot be opened; the callback must
    // still run and pass on the failure as '0'.
    const std::string report = crashChild(crashByNullWrite, {m_dir / "missing" / "folder"}, status);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], '0');
}

TEST_F(ExceptionHandlerTest, DestroyedHandlerRestoresThePreviousHandling) {
    struct sigaction before {};
    // A null new action only queries the current one.
    sigaction(SIGSEGV, nullptr, &before);
    {
        ExceptionHandler handler(MinidumpDescriptor(m_dir.c_str()), nullptr, nullptr, true);
        EXPECT_EQ(ExceptionHandler::current(), &handler);
    }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(ExceptionHandler::current(), nullptr);
    // On Linux sa_sigaction shares its storage with sa_handler, so this comparison also holds when
    // the earlier handling was SIG_DFL.
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_sigaction), reinterpret_cast<void*>(before.sa_sigaction));
}

TEST(MinidumpDescriptorTest, PathsAreNewForEveryDumpAndInsideTheFolder) {
    MinidumpDescriptor descriptor("/tmp/reports");
    descriptor.updatePath();
    const std::string first = descriptor.path();
    descriptor.updatePath();
    EXPECT_NE(first, descriptor.path());
    EXPECT_EQ(first.rfind("/tmp/reports/", 0), 0u);
    // 13 characters of folder, 32 of file name and 4 for ".dmp" make 49.
    EXPECT_EQ(first.size(), std::string("/tmp/reports/").size() + 32 + 4);
}

} // namespace
