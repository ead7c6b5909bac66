/*
 * Empties the engine's shared caches one after another, logs a pending GL error if there is a
 * context to ask, and then hands control to lua_system::executeHotUpdate. The restart has to come
 * last, because it puts up a new scene that should be built after the purges.
 */
#include "src/core/reset/HotUpdateTeardown.h"

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/DrawPrimitives.h"
#include "engine/sprite/AnimationCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "src/core/system/lua_system.h"

namespace {

// A missing director or view answers false, so the caller makes no GL call without a context.
bool hasGLContext() {
    engine::Director* director = engine::Director::existingDirector();
    engine::GLView* view = director ? director->getOpenGLView() : nullptr;
    return view && view->hasGLContext();
}

} // namespace

void hotUpdateTeardown() {
    engine::BitmapFontCache::purge();
    engine::DrawPrimitives::free();
    engine::AnimationCache::purgeSharedAnimationCache();
    engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
    engine::TextureCache::purgeSharedTextureCache();
    engine::ShaderCache::purgeSharedShaderCache();
    // The user-defaults store writes what it holds unsaved first.
    engine::UserDefaults::purgeSharedUserDefaults();
    engine::NotificationCenter::purgeNotificationCenter();
    engine::GLState::invalidateStateCache();
    if (hasGLContext()) {
        // Reading the error also clears it, so it is not blamed on GL calls made later by the
        // restart.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            engine::log("OpenGL error 0x%04X in %s %s %d", error, __FILE__, __func__, __LINE__);
    }
    lua_system::executeHotUpdate();
}
