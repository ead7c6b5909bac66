#pragma once

#include "src/scene/qelAsyncLoadImageMgr.h"

// One started sheet batch: the number of textures still outstanding; the
// texture cache keeps it alive while a load it started is pending.
class qelAsyncLoadImageQueue : public engine::Object {
public:
    static qelAsyncLoadImageQueue* create();

    void init(const qelAsyncLoadImageMgr::Batch& batch);
    // Starts a texture load per sheet; a sheet that starts none (loaded
    // already, or no texture file) counts as arrived at once.
    void run();
    // One texture arrived (or failed): the last calls the completion.
    void finishNotify(engine::Object* texture);
    int outstanding() const { return m_nOutstanding; }

private:
    std::set<std::string> m_plists;
    engine::WeakRef<engine::Object> m_target;
    engine::SelTextureLoaded m_completion = nullptr;
    int m_nOutstanding = 0;
};
