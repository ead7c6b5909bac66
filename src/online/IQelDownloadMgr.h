#pragma once

#include "engine/base/Object.h"

// What the list updater tells its listener, always on the rendering thread.
class IQelDownloadMgr : public engine::Object {
public:
    virtual void needDownload(bool need) = 0;
    virtual void downloadProcess(float progress) = 0;
    virtual void downloadError() = 0;
};
