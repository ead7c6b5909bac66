#pragma once

#include <cstddef>
#include <string>

// The framing of the peer-to-peer messages: "ZRNGO", the data length as
// eight lower-case hexadecimal digits, the data, "ZRNOVER". Connecting and
// sending are empty in this system; the frame parser is complete.
extern int g_nZRN_BeginSize;
extern int g_nZRN_DataSize;
extern int g_nZRN_EndSize;

// What a peer session reports to.
class ZRN_P2PCallBack {
public:
    virtual ~ZRN_P2PCallBack() = default;
};

class ZRN_P2P {
public:
    static constexpr const char* kBeginMarker = "ZRNGO";
    static constexpr const char* kEndMarker = "ZRNOVER";

    ZRN_P2P();

    void _SetCallBack(ZRN_P2PCallBack* callback) { callback_ = callback; }
    ZRN_P2PCallBack* callBack() const { return callback_; }
    void _Init(int, int, const char*) {}
    void _UnInit() {}
    void _ConnectedSession(int) {}
    void _DisConnentSession(int) {}

    // Builds the frame of the data and answers 0; nothing is sent.
    int _SendData(const char* data, std::size_t length);
    static std::string BuildFrame(const char* data, std::size_t length);

    // Parses one whole frame of frameLength characters into out (the data
    // and a terminating zero), answering 1; 0 for a damaged frame, a zero
    // length, or data that does not fit into the outCapacity bytes of out,
    // which is then left unchanged.
    static int _AnalyzeData(const char* frame, std::size_t frameLength, char* out, std::size_t outCapacity);

private:
    ZRN_P2PCallBack* callback_ = nullptr;
};
