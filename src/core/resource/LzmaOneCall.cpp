/*
 * Adapts the LZMA SDK's LzmaEncode and LzmaDecode to plain size_t and int arguments, with an
 * allocator built on malloc and free. Sizes pass through local SizeT variables and are copied back
 * on failure as well as on success.
 */
#include "src/core/resource/LzmaOneCall.h"

#include <LzmaDec.h>
#include <LzmaEnc.h>

#include <cstdlib>

namespace {
void* sdkAlloc(void*, size_t size) {
    return std::malloc(size);
}
void sdkFree(void*, void* address) {
    std::free(address);
}
ISzAlloc g_sdkAlloc = {sdkAlloc, sdkFree};
} // namespace

int LzmaCompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t srcLen,
                 unsigned char* outProps, size_t* outPropsSize, int level, unsigned dictSize, int lc, int lp,
                 int pb, int fb, int numThreads) {
    CLzmaEncProps props;
    // Gives the fields not set below their SDK defaults; run later, it would overwrite the
    // settings.
    LzmaEncProps_Init(&props);
    props.level = level;
    props.dictSize = dictSize;
    props.lc = lc;
    props.lp = lp;
    props.pb = pb;
    props.fb = fb;
    props.numThreads = numThreads;
    SizeT outLen = *destLen;
    SizeT propsLen = *outPropsSize;
    // The 0 asks for no end mark in the stream, so a reader must learn the decoded size from
    // elsewhere.
    const SRes result = LzmaEncode(dest, &outLen, src, srcLen, &props, outProps, &propsLen, 0, nullptr,
                                   &g_sdkAlloc, &g_sdkAlloc);
    *destLen = outLen;
    *outPropsSize = propsLen;
    return result;
}

int LzmaUncompress(unsigned char* dest, size_t* destLen, const unsigned char* src, size_t* srcLen,
                   const unsigned char* props, size_t propsSize) {
    ELzmaStatus status;
    SizeT outLen = *destLen;
    SizeT inLen = *srcLen;
    // LZMA_FINISH_ANY accepts a stopping point at a full dest without asking whether the stream
    // ends there. A stream with an end mark can also succeed with fewer bytes, so callers compare
    // *destLen themselves.
    const SRes result = LzmaDecode(dest, &outLen, src, &inLen, props, static_cast<unsigned>(propsSize),
                                   LZMA_FINISH_ANY, &status, &g_sdkAlloc);
    *destLen = outLen;
    *srcLen = inLen;
    return result;
}
