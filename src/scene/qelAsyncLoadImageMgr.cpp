#include "src/scene/qelAsyncLoadImageMgr.h"

#include "src/scene/qelAsyncLoadImageQueue.h"

qelAsyncLoadImageMgr* qelAsyncLoadImageMgr::sharedAsyncLoadImageMgr() {
    static qelAsyncLoadImageMgr manager;
    return &manager;
}

void qelAsyncLoadImageMgr::registerQueue(const std::set<std::string>& plists, engine::Object* target,
                                         engine::SelTextureLoaded completion) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto batch = std::make_unique<Batch>();
        batch->plists = plists;
        batch->target.reset(target);
        batch->completion = completion;
        m_batches.push_back(std::move(batch));
    }
    // After the append: a run that is busy finds the batch next frame.
    m_bNeedRun = true;
}

void qelAsyncLoadImageMgr::run() {
    if (!m_bNeedRun) return;
    // The records are taken out under the mutex and started after it is
    // released, so that a completion may register a batch of its own.
    std::vector<std::unique_ptr<Batch>> batches;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batches.swap(m_batches);
        dispose();
        m_bNeedRun = false;
    }
    for (const auto& batch : batches) {
        qelAsyncLoadImageQueue* queue = qelAsyncLoadImageQueue::create();
        queue->init(*batch);
        queue->run();
    }
}

void qelAsyncLoadImageMgr::dispose() {
    m_batches.clear();
}

std::size_t qelAsyncLoadImageMgr::pendingBatchCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_batches.size();
}
