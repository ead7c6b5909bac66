#pragma once

#include "engine/sprite/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// A picture decoded off the rendering thread: an image or a PVR container.
struct DecodedPicture {
    Image* image = nullptr;
    TexturePVR* pvr = nullptr;
    bool ok() const { return image || pvr; }
    void release();
};

// Decodes a file by its name: PVR (".pvr" in the lower-cased file name, or a
// ".ccz" container by its magic) or an image (PNG, JPEG). byNameOnly
// refuses a name without a known image extension (else the bytes decide).
// Any thread.
DecodedPicture decodePictureFile(const std::string& fullPath, bool byNameOnly = false);

// The texture cache's loading thread and its two guarded queues: requests
// go in on the rendering thread, decoded pictures come back and are turned
// into textures by TextureCache::addImageAsyncCallBack.
struct TextureCache::AsyncLoader {
    struct Request {
        std::string path;
        Object* requester = nullptr; // retained
        SelTextureLoaded completion = nullptr;
        Texture2D* placeholder = nullptr; // retained
    };
    struct Decoded {
        Request request;
        DecodedPicture picture;
    };

    explicit AsyncLoader(TextureCache* cache);
    ~AsyncLoader();
    AsyncLoader(const AsyncLoader&) = delete;
    AsyncLoader& operator=(const AsyncLoader&) = delete;

    void push(Request request);
    // Up to `capacity` decoded pictures (all for -1), oldest first.
    std::deque<Decoded> take(int capacity);
    bool hasDecoded();
    void schedule();
    void unschedule();
    static void releaseRequest(Request& request);

    int pending = 0;

private:
    void run();
    bool nextRequest(Request& out);

    TextureCache* m_cache;
    Object* m_ticker = nullptr;
    bool m_scheduled = false;
    std::deque<Request> m_requests;
    std::deque<Decoded> m_decoded;
    std::mutex m_requestMutex;
    std::mutex m_decodedMutex;
    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace engine
