#include "src/core/startup/FrameHooks.h"

#include "engine/director/Director.h"
#include "src/core/message/ZRNMessageManager.h"

void installFrameHooks() {
    engine::DirectorHooks hooks;
    hooks.runQueuedMessage = [] { ZRNMessageManager::updata(); };
    // afterDraw: the texture memory budget; frameEnd: the audio update;
    // hotUpdateTeardown: the hot-update teardown. Each joins as it lands.
    engine::Director::sharedDirector()->setHooks(std::move(hooks));
    ZRNMessageManager::init();
}
