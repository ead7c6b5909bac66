/*
 * Connects the director's frame hooks to the game's services through small forwarding lambdas,
 * then initialises the message manager.
 */
#include "src/core/startup/FrameHooks.h"

#include "engine/director/Director.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/message/ZRNMessageManager.h"
#include "src/core/reset/HotUpdateTeardown.h"
#include "src/core/texture/qelTextureFramework.h"

void installFrameHooks() {
    engine::DirectorHooks hooks;
    hooks.runQueuedMessage = [] { ZRNMessageManager::updata(); };
    // The texture memory budget after each drawn frame.
    hooks.afterDraw = [] { qelTextureFramework::afterDraw(); };
    // The engine is looked up at each frame end, so the hook holds no pointer to it.
    hooks.frameEnd = [] { CRVAudioEngine::sharedEngine()->update(0); };
    hooks.hotUpdateTeardown = [] { hotUpdateTeardown(); };
    // The hooks are moved from here, so they must be filled in beforehand.
    engine::Director::sharedDirector()->setHooks(std::move(hooks));
    ZRNMessageManager::init();
}
