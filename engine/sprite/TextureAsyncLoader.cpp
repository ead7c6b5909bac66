/*
 * Decodes picture files on a worker thread and hands the results back to the texture cache. push
 * queues a request, run decodes it outside the queue locks, and take moves finished pictures to
 * the caller in the order they were queued. While scheduled, a ticker calls the cache's
 * addImageAsyncCallBack from the director's scheduler. The two queues have separate mutexes.
 * Requests and pictures carry object references that their last holder must release.
 */
#include "engine/sprite/TextureAsyncLoader.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/SignalStack.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/TextureHooks.h"
#include "engine/sprite/TexturePVR.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace engine {

namespace {

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The image kind the name asks for, or false for a name no decoder takes.
bool imageKindOf(const std::string& path, Image::Format& format) {
    // Matches are substrings tested in order, so "a.jpg.png" gives Jpeg. TIFF and WebP names are
    // accepted although their format stays Unknown.
    if (contains(path, ".jpg") || contains(path, ".jpeg"))
        format = Image::Format::Jpeg;
    else if (contains(path, ".png") || contains(path, ".PNG"))
        format = Image::Format::Png;
    else if (contains(path, ".tiff") || contains(path, ".TIFF") || contains(path, ".webp") ||
             contains(path, ".WEBP"))
        format = Image::Format::Unknown;
    else
        return false;
    return true;
}

// A parsed PVR passes to the returned picture with its reference; a failed one is released here
// and the picture stays empty.
DecodedPicture decodePVR(const unsigned char* data, size_t size, const std::string& path) {
    DecodedPicture picture;
    auto* pvr = new TexturePVR();
    if (pvr->initWithData(data, size, path))
        picture.pvr = pvr;
    else
        pvr->release();
    return picture;
}

// Object the scheduler calls each frame while loads are pending.
class AsyncTicker : public Object {
public:
    // The cache is not retained, so it must outlive the scheduling; the loader's destructor
    // unschedules before it releases the ticker.
    explicit AsyncTicker(TextureCache* cache) : m_cache(cache) {}
    void tick(float delta) { m_cache->addImageAsyncCallBack(delta); }

private:
    TextureCache* m_cache;
};

float s_sleepMilliseconds = 0.0f;

} // namespace

void TextureCache::setAsyncProcSleepTime(float milliseconds) {
    s_sleepMilliseconds = milliseconds;
}
float TextureCache::getAsyncProcSleepTime() {
    return s_sleepMilliseconds;
}

void DecodedPicture::release() {
    if (image) image->release();
    if (pvr) pvr->release();
    image = nullptr;
    pvr = nullptr;
}

DecodedPicture decodePictureFile(const std::string& path, bool byNameOnly) {
    std::vector<unsigned char> bytes;
    const bool read = TextureHooks::readBytes(path, bytes) && !bytes.empty();
    // The file's own name decides, not the folders it lies in.
    const std::size_t slash = path.find_last_of('/');
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (contains(lowered(fileName), ".pvr")) {
        log("loadImage(void* data)   getFileData(%s) %s", path.c_str(), read ? "success!" : "failed!");
        return read ? decodePVR(bytes.data(), bytes.size(), path) : DecodedPicture{};
    }
    Image::Format format = Image::Format::Unknown;
    // imageKindOf comes first in the test because it also fills in format, which is needed even
    // when byNameOnly is false. In that case an unrecognised name goes on to the decoder as
    // Unknown.
    if ((!imageKindOf(path, format) && byNameOnly) || !read) return {};
    // The content overrules the name here: CCZ data under an image name is decoded as a PVR.
    if (TexturePVR::isCCZ(bytes.data(), bytes.size())) return decodePVR(bytes.data(), bytes.size(), path);
    // The marker fills bytes 6 to 9, hence the minimum of 10. A JPEG stored under a .png name is
    // thus still decoded as Jpeg.
    if (bytes.size() >= 10 && std::memcmp(bytes.data() + 6, "JFIF", 4) == 0) format = Image::Format::Jpeg;
    DecodedPicture picture;
    auto* image = new Image();
    if (image->initWithImageData(bytes.data(), bytes.size(), format, path))
        picture.image = image;
    else
        image->release();
    return picture;
}

TextureCache::AsyncLoader::AsyncLoader(TextureCache* cache) : m_cache(cache) {
    m_ticker = new AsyncTicker(cache);
    // Started in the body, when the mutexes and queues that run() uses at once are already
    // constructed.
    m_thread = std::thread([this] { run(); });
}

TextureCache::AsyncLoader::~AsyncLoader() {
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // Set under the lock so that the worker cannot test the flag, miss the notification and
        // then sleep forever.
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
    unschedule();
    // The worker has been joined, so the queues need no lock. Pictures nobody took are released
    // without their completion being called.
    for (Request& r : m_requests)
        releaseRequest(r);
    for (Decoded& d : m_decoded) {
        d.picture.release();
        releaseRequest(d.request);
    }
    m_ticker->release();
}

void TextureCache::AsyncLoader::releaseRequest(Request& request) {
    if (request.requester) request.requester->release();
    if (request.placeholder) request.placeholder->release();
    request.requester = nullptr;
    request.placeholder = nullptr;
}

void TextureCache::AsyncLoader::push(Request request) {
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(std::move(request));
    }
    // Notified after the lock is dropped, so the woken worker does not block on it straight away.
    m_wake.notify_one();
}

bool TextureCache::AsyncLoader::nextRequest(Request& out) {
    std::unique_lock<std::mutex> lock(m_requestMutex);
    m_wake.wait(lock, [this] { return m_quit || !m_requests.empty(); });
    // Quitting does not discard requests: with three queued, the worker decodes all three before
    // it gets false here, and the destructor waits for that.
    if (m_requests.empty()) return false; // quit with nothing left to decode
    out = std::move(m_requests.front());
    m_requests.pop_front();
    return true;
}

void TextureCache::AsyncLoader::run() {
    ensureThreadSignalStack();
    for (;;) {
        // A pool for each round lets go of what decoding autoreleases after every picture, not at
        // the thread's end.
        ThreadAutoreleasePool pool;
        Request request;
        if (!nextRequest(request)) return;
        Decoded entry;
        entry.request = std::move(request);
        // No lock is held while decoding, so push and take need not wait for it. A failed decode
        // is queued too, with an empty picture, so that its request still reaches the cache.
        entry.picture = decodePictureFile(entry.request.path, true);
        {
            std::lock_guard<std::mutex> lock(m_decodedMutex);
            m_decoded.push_back(std::move(entry));
        }
        if (s_sleepMilliseconds > 0) {
            std::unique_lock<std::mutex> lock(m_sleepMutex);
            std::this_thread::sleep_for(std::chrono::microseconds(long(s_sleepMilliseconds * 1000.0f)));
        }
    }
}

// A negative capacity takes everything. With five decoded and a capacity of 2, the two oldest are
// returned and three remain; their references pass to the caller.
std::deque<TextureCache::AsyncLoader::Decoded> TextureCache::AsyncLoader::take(int capacity) {
    std::lock_guard<std::mutex> lock(m_decodedMutex);
    std::deque<Decoded> taken;
    while (!m_decoded.empty() && (capacity < 0 || int(taken.size()) < capacity)) {
        taken.push_back(std::move(m_decoded.front()));
        m_decoded.pop_front();
    }
    return taken;
}

bool TextureCache::AsyncLoader::hasDecoded() {
    std::lock_guard<std::mutex> lock(m_decodedMutex);
    return !m_decoded.empty();
}

void TextureCache::AsyncLoader::schedule() {
    // The flag keeps repeated calls from registering the ticker twice. No mutex guards it, so
    // schedule and unschedule belong on the same thread.
    if (m_scheduled) return;
    Director::sharedDirector()->getScheduler()->scheduleSelector(schedule_selector(AsyncTicker::tick),
                                                                 m_ticker, 0.0f, false);
    m_scheduled = true;
}

void TextureCache::AsyncLoader::unschedule() {
    if (!m_scheduled) return;
    // A null director is tolerated, so the loader can be destroyed after the director is gone.
    if (Director* director = Director::existingDirector())
        director->getScheduler()->unscheduleSelector(schedule_selector(AsyncTicker::tick), m_ticker);
    m_scheduled = false;
}

} // namespace engine
