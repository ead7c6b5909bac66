/*
 * Writes a crash dump from within a signal handler. prepare runs beforehand and stores the
 * processor count and system name in g_prepared, so that write need only read them. write then
 * appends the register context and four streams through DumpFile, and each stream function answers
 * the directory entry for what it wrote. The directory and header go last into the space kept at
 * the front. Large work areas are static and have no lock, so two dumps must not run at once; the
 * g_handling flag in ExceptionHandler's signal handler admits one crash.
 */
#include "platform/crash/MinidumpWriter.h"

#include "platform/crash/MinidumpFormat.h"
#include "platform/crash/SafeText.h"

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace crash {

namespace {

// Raw system calls: no interceptor or lock stands between the handler and
// the kernel, and a bad source address fails with EFAULT instead of faulting.
long sysOpen(const char* path, int flags, int mode) {
    return syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}
long sysRead(int fd, void* buffer, unsigned long n) {
    return syscall(SYS_read, fd, buffer, n);
}
// The explicit offset leaves the file position unused, so blocks can be written in any order.
long sysPwrite(int fd, const void* buffer, unsigned long n, long offset) {
    return syscall(SYS_pwrite64, fd, buffer, n, offset);
}
void sysClose(int fd) {
    syscall(SYS_close, fd);
}

// These defaults stand if prepare has not run: one processor and an empty system name.
struct Prepared {
    uint8_t processors = 1;
    char release[128] = {0};
};
Prepared g_prepared;

// The dump file, filled front to back, with the header and directory
// written last into the space kept for them.
class DumpFile {
public:
    explicit DumpFile(int fd, uint32_t firstFree) : m_fd(fd), m_end(firstFree) {}
    bool ok() const { return m_ok; }
    uint32_t end() const { return m_end; }

    // The loop carries on after a short write, moving the source and the offset by what was
    // accepted. An error or a zero answer ends it.
    bool writeAt(uint32_t rva, const void* data, uint32_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        while (size) {
            const long n = sysPwrite(m_fd, p, size, rva);
            if (n <= 0) return false;
            p += n;
            rva += static_cast<uint32_t>(n);
            size -= static_cast<uint32_t>(n);
        }
        return true;
    }
    uint32_t append(const void* data, uint32_t size) {
        const uint32_t rva = m_end;
        // A failure is remembered, not answered, so callers can append freely and write checks
        // ok() once at the end. m_end moves on even then.
        if (!writeAt(rva, data, size)) m_ok = false;
        m_end += size;
        return rva;
    }
    // Copies readable memory from the address on, page by page, stopping
    // at the first page that cannot be read; answers the bytes kept.
    uint32_t appendMemory(uintptr_t start, uint32_t size) {
        uint32_t kept = 0;
        while (kept < size) {
            const uintptr_t at = start + kept;
            // Each piece ends at a page boundary, so an unreadable page does not spoil the
            // readable bytes before it. From an address ending in ff0 the first piece is 16 bytes,
            // then whole pages follow.
            uint32_t chunk = static_cast<uint32_t>(4096 - (at & 4095));
            if (chunk > size - kept) chunk = size - kept;
            const long n = sysPwrite(m_fd, reinterpret_cast<const void*>(at), chunk, m_end + kept);
            // Running into unmapped memory leaves m_ok alone: a short stack excerpt is a normal
            // result, not a failed dump.
            if (n <= 0) break;
            kept += static_cast<uint32_t>(n);
        }
        m_end += kept;
        return kept;
    }
    // A minidump string: byte length, UTF-16 text, terminator. ASCII only.
    uint32_t appendString(const char* text) {
        // The length leaves out the terminator, but the loop copies it. "ab" gives a length of 4
        // and three 16-bit units, 10 bytes in the file.
        const uint32_t length = static_cast<uint32_t>(safeLength(text));
        const uint32_t bytes = length * 2;
        const uint32_t rva = append(&bytes, sizeof bytes);
        for (uint32_t i = 0; i <= length; ++i) {
            // The cast to an unsigned byte keeps values above 127 from being sign-extended.
            const uint16_t c = static_cast<uint8_t>(text[i]);
            append(&c, sizeof c);
        }
        return rva;
    }

private:
    int m_fd;
    uint32_t m_end;
    bool m_ok = true;
};

#if defined(__x86_64__)
// Clearing first matters because the context is static and some fields are never set here. Without
// a ucontext the record holds just its flags.
void fillContext(MinidumpContextAmd64& c, const ucontext_t* uc) {
    std::memset(&c, 0, sizeof c);
    c.contextFlags = kContextAmd64Full;
    if (!uc) return;
    const greg_t* g = uc->uc_mcontext.gregs;
    c.rax = g[REG_RAX];
    c.rcx = g[REG_RCX];
    c.rdx = g[REG_RDX];
    c.rbx = g[REG_RBX];
    c.rsp = g[REG_RSP];
    c.rbp = g[REG_RBP];
    c.rsi = g[REG_RSI];
    c.rdi = g[REG_RDI];
    c.r8 = g[REG_R8];
    c.r9 = g[REG_R9];
    c.r10 = g[REG_R10];
    c.r11 = g[REG_R11];
    c.r12 = g[REG_R12];
    c.r13 = g[REG_R13];
    c.r14 = g[REG_R14];
    c.r15 = g[REG_R15];
    c.rip = g[REG_RIP];
    c.eFlags = static_cast<uint32_t>(g[REG_EFL]);
    // One register slot packs three 16-bit selectors: cs lowest, then gs, then fs.
    const uint64_t csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
    c.segCs = static_cast<uint16_t>(csgsfs);
    c.segGs = static_cast<uint16_t>(csgsfs >> 16);
    c.segFs = static_cast<uint16_t>(csgsfs >> 32);
    // The pointer can be null when no floating point state was saved; the area then stays zero.
    if (uc->uc_mcontext.fpregs) {
        std::memcpy(c.fltSave, uc->uc_mcontext.fpregs, sizeof c.fltSave);
        c.mxCsr = uc->uc_mcontext.fpregs->mxcsr;
    }
}
uintptr_t stackPointer(const ucontext_t* uc) {
    return uc ? static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]) : 0;
}
#else
// With 0 as the answer, writeThreadList leaves out the stack on other processors.
uintptr_t stackPointer(const ucontext_t*) {
    return 0;
}
#endif

MinidumpLocation writeContext(DumpFile& file, const ucontext_t* uc) {
#if defined(__x86_64__)
    static MinidumpContextAmd64 context; // not on the (possibly small) signal stack
    fillContext(context, uc);
    return {sizeof context, file.append(&context, sizeof context)};
#else
    (void)file;
    (void)uc;
    return {0, 0};
#endif
}

// Appends the stack bytes before the thread record, because the record must hold their offset and
// the count actually kept.
MinidumpDirectory writeThreadList(DumpFile& file, const ucontext_t* uc, uint32_t tid,
                                  MinidumpLocation context) {
    MinidumpThread thread{};
    thread.threadId = tid;
    thread.threadContext = context;
    // The x86-64 ABI lets leaf functions use 128 bytes below the stack pointer.
    const uintptr_t sp = stackPointer(uc);
    if (sp) {
        // The check against 128 prevents wrapping below zero, and the mask rounds down to 16
        // bytes: a pointer of 0x7ffe1238 becomes 0x7ffe11b8, then 0x7ffe11b0.
        const uintptr_t start = (sp > 128 ? sp - 128 : 0) & ~uintptr_t(15);
        const uint32_t rva = file.end();
        const uint32_t kept = file.appendMemory(start, MinidumpWriter::kStackExcerpt);
        thread.stack = {start, {kept, kept ? rva : 0}};
    }
    const uint32_t count = 1;
    const uint32_t rva = file.append(&count, sizeof count);
    file.append(&thread, sizeof thread);
    // The stream starts at the count, and the thread record follows directly, so its size is 4 +
    // 48 = 52 bytes.
    return {kThreadListStream, {static_cast<uint32_t>(sizeof count + sizeof thread), rva}};
}

// The file-backed mappings of the process, one module per file, read from
// /proc/self/maps without allocating.
struct ModuleTable {
    static constexpr int kMaxModules = 512;
    static constexpr int kNamePool = 64 * 1024;
    struct Entry {
        uint64_t base, end;
        uint32_t nameOffset;
    };
    Entry entries[kMaxModules];
    int count = 0;
    char names[kNamePool];
    uint32_t namesUsed = 0;

    // Relies on the mappings arriving in address order, with those of one file next to each other.
    // A file mapped at 1000-3000 and again at 3000-5000 becomes one entry, 1000-5000.
    void add(uint64_t start, uint64_t end, uint64_t offset, const char* path) {
        if (count > 0 && sameName(entries[count - 1], path)) {
            if (end > entries[count - 1].end) entries[count - 1].end = end;
            return;
        }
        // A new module must begin with the start of its file; a later part whose start was not
        // seen just before is skipped, as is anything beyond the table's limit.
        if (offset != 0 || count >= kMaxModules) return;
        const uint32_t length = static_cast<uint32_t>(safeLength(path));
        // A name that does not fit with its terminator drops the module instead of being cut.
        if (namesUsed + length + 1 > kNamePool) return;
        std::memcpy(names + namesUsed, path, length + 1);
        entries[count++] = {start, end, namesUsed};
        namesUsed += length + 1;
    }
    bool sameName(const Entry& e, const char* path) const {
        const char* name = names + e.nameOffset;
        for (std::size_t i = 0;; ++i) {
            if (name[i] != path[i]) return false;
            if (!name[i]) return true;
        }
    }
};
ModuleTable g_modules;

// Stops at the first character that is not a lowercase hex digit and leaves p on it, so the caller
// can check the separator.
uint64_t parseHex(const char*& p) {
    uint64_t v = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else
            return v;
    }
}

void skipField(const char*& p) {
    while (*p && *p != ' ')
        ++p;
    while (*p == ' ')
        ++p;
}

// One line: "start-end perms offset dev inode   path".
void parseMapsLine(char* line) {
    // For "7f10-7f20 r-xp 00001000 08:01 42   /lib/a.so" this gives start 0x7f10, end 0x7f20,
    // offset 0x1000 and the path "/lib/a.so".
    const char* p = line;
    const uint64_t start = parseHex(p);
    if (*p++ != '-') return;
    const uint64_t end = parseHex(p);
    while (*p == ' ')
        ++p;
    skipField(p); // permissions
    const uint64_t offset = parseHex(p);
    while (*p == ' ')
        ++p;
    skipField(p); // device
    skipField(p); // inode
    // Anonymous memory and entries such as [stack] have no leading slash and are left out. The
    // path runs to the end of the line, so spaces in it survive.
    if (*p != '/') return;
    g_modules.add(start, end, offset, p);
}

void readModules() {
    // Emptied first, so a failed open yields an empty list and not the modules of an earlier dump.
    g_modules.count = 0;
    g_modules.namesUsed = 0;
    const int fd = static_cast<int>(sysOpen("/proc/self/maps", O_RDONLY | O_CLOEXEC, 0));
    if (fd < 0) return;
    static char buffer[8192];
    static char line[4096];
    // Kept across reads, because a line may begin in one block and end in the next.
    std::size_t lineLength = 0;
    for (;;) {
        const long n = sysRead(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (long i = 0; i < n; ++i) {
            if (buffer[i] == '\n') {
                line[lineLength] = '\0';
                parseMapsLine(line);
                lineLength = 0;
            } else if (lineLength + 1 < sizeof line) {
                // One place stays free for the terminator; characters beyond 4095 are dropped and
                // the line is still parsed.
                line[lineLength++] = buffer[i];
            }
        }
    }
    sysClose(fd);
}

MinidumpDirectory writeModuleList(DumpFile& file) {
    readModules();
    const uint32_t count = static_cast<uint32_t>(g_modules.count);
    // With two modules the names start 4 + 2 * 108 = 220 bytes after this offset. Nothing else may
    // be appended between the list and its names.
    const uint32_t listRva = file.end();
    // Names follow the list, so their places are known before it is written.
    uint32_t nameRva = listRva + sizeof count + count * sizeof(MinidumpModule);
    file.append(&count, sizeof count);
    for (uint32_t i = 0; i < count; ++i) {
        const ModuleTable::Entry& e = g_modules.entries[i];
        MinidumpModule module{};
        module.baseOfImage = e.base;
        module.sizeOfImage = static_cast<uint32_t>(e.end - e.base);
        module.moduleNameRva = nameRva;
        // Must match what appendString writes, or later names are misplaced: "/a" takes 4 + 2 * 3
        // = 10 bytes.
        nameRva += 4 + 2 * (static_cast<uint32_t>(safeLength(g_modules.names + e.nameOffset)) + 1);
        file.append(&module, sizeof module);
    }
    // Same order as the records above, whose name offsets were worked out ahead.
    for (uint32_t i = 0; i < count; ++i)
        file.appendString(g_modules.names + g_modules.entries[i].nameOffset);
    return {kModuleListStream,
            {static_cast<uint32_t>(sizeof count + count * sizeof(MinidumpModule)), listRva}};
}

MinidumpDirectory writeException(DumpFile& file, int signal, const siginfo_t* info, uint32_t tid,
                                 MinidumpLocation context) {
    MinidumpExceptionStream stream{};
    stream.threadId = tid;
    // The signal number serves as the exception code and si_code as its flags. Without siginfo the
    // flags and address stay zero.
    stream.exceptionRecord.exceptionCode = static_cast<uint32_t>(signal);
    if (info) {
        stream.exceptionRecord.exceptionFlags = static_cast<uint32_t>(info->si_code);
        stream.exceptionRecord.exceptionAddress = reinterpret_cast<uintptr_t>(info->si_addr);
    }
    stream.threadContext = context;
    return {kExceptionStream, {sizeof stream, file.append(&stream, sizeof stream)}};
}

MinidumpDirectory writeSystemInfo(DumpFile& file) {
    MinidumpSystemInfo info{};
#if defined(__x86_64__)
    info.processorArchitecture = kProcessorArchitectureAmd64;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The vendor text comes out of cpuid in the order ebx, edx, ecx.
        info.cpuVendorId[0] = b;
        info.cpuVendorId[1] = d;
        info.cpuVendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        info.cpuVersionInformation = a;
        info.cpuFeatureInformation = d;
        // For a = 0x000906ea the level is 6 and the revision is 0xea.
        info.processorLevel = static_cast<uint16_t>((a >> 8) & 0xf);
        info.processorRevision = static_cast<uint16_t>(a & 0xff);
    }
#elif defined(__aarch64__)
    info.processorArchitecture = kProcessorArchitectureArm64;
#endif
    info.numberOfProcessors = g_prepared.processors;
    info.platformId = kPlatformLinux;
    // The string is appended before the record, which needs its offset.
    info.csdVersionRva = file.appendString(g_prepared.release);
    return {kSystemInfoStream, {sizeof info, file.append(&info, sizeof info)}};
}

} // namespace

void MinidumpWriter::prepare() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // The field is one byte wide, so a failed query or a count of 255 or more is stored as 1.
    g_prepared.processors = static_cast<uint8_t>(n > 0 && n < 255 ? n : 1);
    utsname name{};
    if (uname(&name) == 0) {
        SafeText text(g_prepared.release, sizeof g_prepared.release);
        text.append(name.sysname);
        text.append(" ");
        text.append(name.release);
        text.append(" ");
        text.append(name.machine);
    }
}

// False means that the file could not be opened or that some write failed; a file left behind is
// not removed.
bool MinidumpWriter::write(const char* path, int signal, const siginfo_t* info, const ucontext_t* context) {
    const int fd = static_cast<int>(sysOpen(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd < 0) return false;
    constexpr uint32_t kStreams = 4;
    // The first free byte is 32 + 4 * 12 = 80.
    DumpFile file(fd, sizeof(MinidumpHeader) + kStreams * sizeof(MinidumpDirectory));
    const uint32_t tid = static_cast<uint32_t>(syscall(SYS_gettid));
    // Written once and shared: the thread list and the exception stream point to the same copy.
    const MinidumpLocation threadContext = writeContext(file, context);
    // A braced list is evaluated from left to right, so the streams land in the file in this
    // order.
    MinidumpDirectory directory[kStreams] = {
        writeThreadList(file, context, tid, threadContext),
        writeModuleList(file),
        writeException(file, signal, info, tid, threadContext),
        writeSystemInfo(file),
    };
    MinidumpHeader header{};
    header.signature = kMinidumpSignature;
    header.version = kMinidumpVersion;
    header.numberOfStreams = kStreams;
    header.streamDirectoryRva = sizeof header;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    header.timeDateStamp = static_cast<uint32_t>(now.tv_sec);
    // The header comes last and only if all went well, so an incomplete dump has no signature at
    // its start.
    bool ok = file.ok() && file.writeAt(sizeof header, directory, sizeof directory) &&
              file.writeAt(0, &header, sizeof header);
    sysClose(fd);
    return ok;
}

} // namespace crash
