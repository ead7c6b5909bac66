/*
 * Starts the texture loads of one batch and counts the arrivals down; the one that brings the
 * count to 0 calls the completion.
 */
#include "src/scene/qelAsyncLoadImageQueue.h"

#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrameCache.h"

qelAsyncLoadImageQueue* qelAsyncLoadImageQueue::create() {
    auto* queue = new qelAsyncLoadImageQueue();
    queue->autorelease();
    return queue;
}

void qelAsyncLoadImageQueue::init(const qelAsyncLoadImageMgr::Batch& batch) {
    m_plists = batch.plists;
    m_target = batch.target;
    m_completion = batch.completion;
    // The full count is set before the first load starts, so a sheet counted at once cannot
    // complete the batch early: of 3 sheets, 2 are still outstanding.
    m_nOutstanding = static_cast<int>(m_plists.size());
}

void qelAsyncLoadImageQueue::run() {
    // Kept alive for the loop: a completion called from here may drop the
    // last other hold.
    retain();
    if (m_plists.empty()) {
        // An empty batch has no arrivals, so the count is raised from 0 to 1 for finishNotify to
        // bring it back to 0.
        ++m_nOutstanding;
        finishNotify(nullptr);
    }
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::sharedSpriteFrameCache();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    const auto notify = static_cast<engine::SelTextureLoaded>(&qelAsyncLoadImageQueue::finishNotify);
    for (const std::string& plist : m_plists)
        if (!frames->addSpriteFramesWithFileAsync(files->fullPathForFilename(plist), this, notify))
            finishNotify(nullptr);
    release();
}

void qelAsyncLoadImageQueue::finishNotify(engine::Object*) {
    if (--m_nOutstanding != 0) return;
    if (engine::Object* target = m_target.get(); target && m_completion) (target->*m_completion)(nullptr);
}
