#pragma once

#include "engine/base/Object.h"
#include "engine/sprite/TextureCache.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Batches of sprite sheets whose textures a scene load waits for: any
// thread registers a batch; the main thread starts every registered batch
// once per frame as asynchronous texture loads, and each batch calls its
// completion on its target when its last texture has arrived.
class qelAsyncLoadImageMgr {
public:
    struct Batch {
        std::set<std::string> plists;
        engine::WeakRef<engine::Object> target;
        engine::SelTextureLoaded completion = nullptr;
    };

    static qelAsyncLoadImageMgr* sharedAsyncLoadImageMgr();

    // Any thread.
    void registerQueue(const std::set<std::string>& plists, engine::Object* target,
                       engine::SelTextureLoaded completion);
    // Main thread, once per frame.
    void run();
    void setIsNeedRun(bool needRun) { m_bNeedRun = needRun; }
    bool getIsNeedRun() const { return m_bNeedRun; }
    std::size_t pendingBatchCount();

private:
    qelAsyncLoadImageMgr() = default;
    // Deletes every record; the caller holds the mutex.
    void dispose();

    std::mutex m_mutex;
    std::atomic<bool> m_bNeedRun{false};
    std::vector<std::unique_ptr<Batch>> m_batches;
};
