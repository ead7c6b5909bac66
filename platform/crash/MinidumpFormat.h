/*
 * Declares the structures that MinidumpWriter fills and writes straight from memory. A header at
 * offset 0 points to a directory, whose entries give the type, size and file offset of each
 * stream; the streams point on to names, register contexts and stack bytes in the same way. An rva
 * here counts bytes from the start of the file. Packing removes padding, and the size checks at
 * the end stop the build if a checked record changes size.
 */
#pragma once

// The records of the standard minidump layout that the crash handler
// writes (little endian, packed as the format lays them out).

#include <cstdint>

namespace crash {

// Stored little endian, the bytes are 4d 44 4d 50, which read "MDMP" in the file.
constexpr uint32_t kMinidumpSignature = 0x504d444d; // "MDMP"
constexpr uint32_t kMinidumpVersion = 0xa793;

enum MinidumpStreamType : uint32_t {
    kThreadListStream = 3,
    kModuleListStream = 4,
    kExceptionStream = 6,
    kSystemInfoStream = 7,
};

constexpr uint16_t kProcessorArchitectureAmd64 = 9;
constexpr uint16_t kProcessorArchitectureArm64 = 0x8003;
constexpr uint32_t kPlatformLinux = 0x8201;
constexpr uint32_t kContextAmd64 = 0x00100000;
// The flags combine to 0x0010000b.
constexpr uint32_t kContextAmd64Full = kContextAmd64 | 0x1 | 0x2 | 0x8; // control, integer, floating point

#pragma pack(push, 1)

struct MinidumpHeader {
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};

// The writer uses size 0 with rva 0 for a part that is absent.
struct MinidumpLocation {
    uint32_t dataSize;
    uint32_t rva;
};

struct MinidumpDirectory {
    uint32_t streamType;
    MinidumpLocation location;
};

// The start is an address in the crashed process, while memory.rva says where the copied bytes lie
// in the file.
struct MinidumpMemoryDescriptor {
    uint64_t startOfMemoryRange;
    MinidumpLocation memory;
};

struct MinidumpThread {
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MinidumpMemoryDescriptor stack;
    MinidumpLocation threadContext;
};

struct MinidumpException {
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};

struct MinidumpExceptionStream {
    uint32_t threadId;
    uint32_t alignment;
    MinidumpException exceptionRecord;
    MinidumpLocation threadContext;
};

struct MinidumpSystemInfo {
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    uint32_t cpuVendorId[3];
    uint32_t cpuVersionInformation;
    uint32_t cpuFeatureInformation;
    uint32_t cpuAmdExtendedFeatures;
};

struct MinidumpFixedFileInfo {
    uint32_t fields[13];
};

// The fields add up to 108 bytes. Without packing, reserved0 would move from offset 92 to 96 and
// the record would grow to 112, so a reader would misplace every module after the first.
struct MinidumpModule {
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    MinidumpFixedFileInfo versionInfo;
    MinidumpLocation cvRecord;
    MinidumpLocation miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};

struct MinidumpM128 {
    uint64_t low;
    uint64_t high;
};

// fltSave must begin at offset 256, right after rip; it takes the 512-byte floating point image as
// one block.
struct MinidumpContextAmd64 {
    uint64_t pHome[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
    uint32_t eFlags;
    uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint8_t fltSave[512];
    MinidumpM128 vectorRegister[26];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};

#pragma pack(pop)

// These catch a changed size but not two swapped fields of equal width.
static_assert(sizeof(MinidumpHeader) == 32);
static_assert(sizeof(MinidumpDirectory) == 12);
static_assert(sizeof(MinidumpThread) == 48);
static_assert(sizeof(MinidumpExceptionStream) == 168);
static_assert(sizeof(MinidumpSystemInfo) == 56);
static_assert(sizeof(MinidumpModule) == 108);
static_assert(sizeof(MinidumpContextAmd64) == 1232);

} // namespace crash
