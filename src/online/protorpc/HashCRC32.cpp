#include "src/online/protorpc/HashCRC32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define VEK2_CRC32_CLMUL 1
#endif

namespace google::protobuf::rpc {

namespace {

// Table k maps a byte to its contribution k bytes further on, so that
// sixteen bytes are folded per step (slicing by 16).
using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

constexpr Tables makeTables() {
    Tables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < 16; ++k) {
        for (std::uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
    }
    return t;
}

constexpr Tables kTables = makeTables();

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

// The running (inverted) CRC over fewer than 16 bytes in one step: byte j
// of n goes through table n - 1 - j, the register's first bytes folded into
// the message's first bytes and what lies beyond them carried on.
std::uint32_t crcShort(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    const auto& t = kTables;
    std::uint32_t result = n < 4 ? crc >> (8 * n) : 0;
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t in = j < 4 ? (crc >> (8 * j)) & 0xff : 0;
        result ^= t[n - 1 - j][(p[j] ^ in) & 0xff];
    }
    return result;
}

// The running (inverted) CRC over the bytes, table driven.
std::uint32_t crcTables(std::uint32_t crc, const unsigned char* p, std::size_t length) {
    const auto& t = kTables;
    while (length >= 16) {
        const std::uint32_t a = load32(p) ^ crc;
        const std::uint32_t b = load32(p + 4);
        const std::uint32_t c = load32(p + 8);
        const std::uint32_t d = load32(p + 12);
        crc = t[15][a & 0xff] ^ t[14][(a >> 8) & 0xff] ^ t[13][(a >> 16) & 0xff] ^ t[12][a >> 24] ^
              t[11][b & 0xff] ^ t[10][(b >> 8) & 0xff] ^ t[9][(b >> 16) & 0xff] ^ t[8][b >> 24] ^
              t[7][c & 0xff] ^ t[6][(c >> 8) & 0xff] ^ t[5][(c >> 16) & 0xff] ^ t[4][c >> 24] ^
              t[3][d & 0xff] ^ t[2][(d >> 8) & 0xff] ^ t[1][(d >> 16) & 0xff] ^ t[0][d >> 24];
        p += 16;
        length -= 16;
    }
    return length > 0 ? crcShort(crc, p, length) : crc;
}

#ifdef VEK2_CRC32_CLMUL
__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// One 128-bit lane carried forward over the distance its constants span.
__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The byte shuffles, by t, that split the 128-bit state and a tail of t
// bytes (1 <= t <= 15) into two whole blocks (see crcFold).
struct TailShuffles {
    alignas(16) unsigned char early[16][16]; // 16 - t zeros, then the state's first t bytes
    alignas(16) unsigned char late[16][16];  // the state's last 16 - t bytes, then zeros
    alignas(16) unsigned char tail[16][16];  // zeros, then the last t bytes of a block
};

constexpr TailShuffles makeTailShuffles() {
    TailShuffles s{};
    for (int t = 0; t < 16; ++t) {
        for (int i = 0; i < 16; ++i) {
            s.early[t][i] = static_cast<unsigned char>(i >= 16 - t ? i - (16 - t) : 0x80);
            s.late[t][i] = static_cast<unsigned char>(i < 16 - t ? i + t : 0x80);
            s.tail[t][i] = static_cast<unsigned char>(i >= 16 - t ? i : 0x80);
        }
    }
    return s;
}

constexpr TailShuffles kTailShuffles = makeTailShuffles();

// Constants that carry a 128-bit lane forward over j blocks of 16 bytes
// (1 <= j <= 7): x^(128j + 32) and x^(128j - 32) modulo the polynomial,
// bit-reflected and shifted left by one as the carry-less products take
// them.
struct FoldConstants {
    alignas(16) std::uint64_t by[8][2];
};

constexpr std::uint64_t reflectedPower(unsigned n) {
    std::uint64_t r = 1;
    for (unsigned i = 0; i < n; ++i) {
        r <<= 1;
        if ((r >> 32) & 1) r ^= 0x104C11DB7u;
    }
    std::uint64_t reflected = 0;
    for (int bit = 0; bit < 32; ++bit)
        if ((r >> bit) & 1) reflected |= std::uint64_t{1} << (31 - bit);
    return reflected << 1;
}

constexpr FoldConstants makeFoldConstants() {
    FoldConstants c{};
    for (unsigned j = 1; j < 8; ++j) {
        c.by[j][0] = reflectedPower(128 * j + 32);
        c.by[j][1] = reflectedPower(128 * j - 32);
    }
    return c;
}

constexpr FoldConstants kFoldBy = makeFoldConstants();
// The published constants of the one-block and four-block folds.
static_assert(kFoldBy.by[1][0] == 0x01751997d0 && kFoldBy.by[1][1] == 0x00ccaa009e);
static_assert(kFoldBy.by[4][0] == 0x0154442bd4 && kFoldBy.by[4][1] == 0x01c6e41596);
static_assert(reflectedPower(64) == 0x0163cd6124);

__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i foldBy(std::size_t blocks) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kFoldBy.by[blocks]));
}

// A lane carried forward by the constants' distance.
__attribute__((target("pclmul,ssse3,sse4.1"))) inline __m128i carry(__m128i x, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// The 128 bits left after folding carry the whole message's remainder:
// folded to 64 bits, then to 32, then reduced by Barrett's method, all in
// registers (a table finish would read sixteen cache lines that the
// compressor has often just pushed out).
__attribute__((target("pclmul,ssse3,sse4.1"))) inline std::uint32_t reduce(__m128i x) {
    alignas(16) static const std::uint64_t k5k0[] = {reflectedPower(64), 0};
    // The reflected polynomial and the quotient x^64 / P, 33 bits each.
    alignas(16) static const std::uint64_t polyMu[] = {0x01db710641, 0x01f7011641};
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    // 128 to 64 bits.
    __m128i k = foldBy(1);
    x = _mm_xor_si128(_mm_srli_si128(x, 8), _mm_clmulepi64_si128(x, k, 0x10));
    // 64 to 32 bits (and 32 more to reduce).
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(k5k0));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x00));
    // Barrett: the quotient by mu, times the polynomial, taken off.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(polyMu));
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(x, low32), k, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), k, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, q), 1));
}

// Folds 64-byte blocks with carry-less multiplication down to 128 bits,
// then reduces those to 32; length is at least 64. The running
// (inverted) CRC goes in and comes out.
__attribute__((target("pclmul,ssse3,sse4.1"))) std::uint32_t
crcFold(std::uint32_t crc, const unsigned char* p, std::size_t length) {
    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    __m128i k = foldBy(4);
    p += 64;
    length -= 64;
    while (length >= 64) {
        x1 = fold(x1, k, load(p));
        x2 = fold(x2, k, load(p + 16));
        x3 = fold(x3, k, load(p + 32));
        x4 = fold(x4, k, load(p + 48));
        p += 64;
        length -= 64;
    }
    // The four lanes and the whole blocks left (at most three) are carried
    // to the last whole block each over its own distance, side by side
    // rather than one after another.
    const std::size_t blocks = length / 16;
    x1 = _mm_xor_si128(carry(x1, foldBy(blocks + 3)), carry(x2, foldBy(blocks + 2)));
    x1 = _mm_xor_si128(x1, carry(x3, foldBy(blocks + 1)));
    x1 = _mm_xor_si128(x1, blocks == 0 ? x4 : carry(x4, foldBy(blocks)));
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t distance = blocks - 1 - i;
        const __m128i block = load(p + 16 * i);
        x1 = _mm_xor_si128(x1, distance == 0 ? block : carry(block, foldBy(distance)));
    }
    p += 16 * blocks;
    length -= 16 * blocks;
    k = foldBy(1);
    if (length > 0) {
        // The last t bytes: leading zeros change no remainder, so the state
        // and the tail are the two blocks (zeros, the state's first t
        // bytes) and (the state's other bytes, the tail), folded once. The
        // tail is read as the message's last 16 bytes.
        const auto shuffle = [](const unsigned char(&table)[16][16], std::size_t t) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(table[t]));
        };
        const __m128i early = _mm_shuffle_epi8(x1, shuffle(kTailShuffles.early, length));
        const __m128i late = _mm_shuffle_epi8(x1, shuffle(kTailShuffles.late, length));
        const __m128i tail = _mm_shuffle_epi8(load(p + length - 16), shuffle(kTailShuffles.tail, length));
        x1 = fold(early, k, _mm_or_si128(late, tail));
    }
    return reduce(x1);
}

bool hasFold() {
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
#endif

} // namespace

std::uint32_t HashCRC32(const void* data, std::size_t length) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
#ifdef VEK2_CRC32_CLMUL
    if (length >= 64 && hasFold()) return crcFold(crc, p, length) ^ 0xFFFFFFFFu;
#endif
    return crcTables(crc, p, length) ^ 0xFFFFFFFFu;
}

} // namespace google::protobuf::rpc
