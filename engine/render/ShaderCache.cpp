/*
 * Keeps one reference to each program under its key and builds the standard ones from a table of
 * shader sources. The first programForKey call with a current GL context loads them all; later
 * calls just search the list. After a lost context, reloadDefaultShaders rebuilds them and then
 * runs the registered reload functions.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/EglContext.h"
#include "engine/render/GLState.h"
#include "engine/render/Shaders.h"

namespace engine {

namespace {

ShaderCache* s_shared = nullptr;

struct StandardProgram {
    const char* key;
    const char* vert;
    const char* frag;
};

const StandardProgram kStandardPrograms[] = {
    {kShaderPositionTextureColor, shaders::kPositionTextureColorVert, shaders::kPositionTextureColorFrag},
    {kShaderPositionTextureColorAlphaTest, shaders::kPositionTextureColorVert,
     shaders::kPositionTextureColorAlphaTestFrag},
    {kShaderPositionColor, shaders::kPositionColorVert, shaders::kPositionColorFrag},
    {kShaderPositionTexture, shaders::kPositionTextureVert, shaders::kPositionTextureFrag},
    {kShaderPositionUColor, shaders::kPositionUColorVert, shaders::kPositionUColorFrag},
};

bool buildStandard(GLProgram* p, const StandardProgram& s) {
    if (!p->initWithSources(s.vert, s.frag)) return false;
    // Attribute slots take effect at link, so they are bound before it. Shaders lacking one of
    // these attributes can share the same calls.
    p->addAttribute(kAttributeNamePosition, kVertexAttribPosition);
    p->addAttribute(kAttributeNameColor, kVertexAttribColor);
    p->addAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
    if (!p->link()) return false;
    // Uniform locations exist only after a successful link.
    p->updateUniforms();
    ENGINE_CHECK_GL_ERROR();
    return true;
}

} // namespace

ShaderCache* ShaderCache::sharedShaderCache() {
    if (!s_shared) s_shared = new ShaderCache();
    return s_shared;
}

// Programs nobody else retains go with the cache. The next sharedShaderCache call starts an empty
// one that loads the standard programs again.
void ShaderCache::purgeSharedShaderCache() {
    delete s_shared;
    s_shared = nullptr;
}

ShaderCache::~ShaderCache() {
    for (auto& [key, program] : m_programs)
        program->release();
}

GLProgram* ShaderCache::find(const std::string& key) const {
    for (const auto& [k, program] : m_programs)
        if (k == key) return program;
    return nullptr;
}

GLProgram* ShaderCache::programForKey(const std::string& key) {
    if (!m_defaultsLoaded) {
        // Without a GL context nothing can be built; a later call retries.
        if (!EglContext::current()) return find(key);
        loadDefaultShaders();
    }
    GLProgram* p = find(key);
    if (!p) log("ShaderCache: no program for the key %s", key.c_str());
    return p;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) return;
    // Retained before the old entry is released, so adding the same program again under its key
    // can't destroy it.
    program->retain();
    for (auto& [k, p] : m_programs) {
        if (k == key) {
            p->release();
            p = program;
            return;
        }
    }
    m_programs.emplace_back(key, program);
}

// An unknown key is ignored. Once the defaults are loaded, programForKey doesn't rebuild a removed
// standard program.
void ShaderCache::removeProgram(const std::string& key) {
    for (auto it = m_programs.begin(); it != m_programs.end(); ++it) {
        if (it->first == key) {
            it->second->release();
            m_programs.erase(it);
            return;
        }
    }
}

void ShaderCache::setReloadFunction(const std::string& key, ReloadFunction reload) {
    for (auto& [k, fn] : m_reloads) {
        if (k == key) {
            fn = std::move(reload);
            return;
        }
    }
    m_reloads.emplace_back(key, std::move(reload));
}

void ShaderCache::loadDefaultShaders() {
    // Set before building, so programForKey doesn't retry a failed program on every call.
    m_defaultsLoaded = true;
    for (const auto& s : kStandardPrograms) {
        // A program already stored under a standard key is kept.
        if (find(s.key)) continue;
        auto* p = new GLProgram();
        if (buildStandard(p, s))
            addProgram(p, s.key);
        else
            log("ShaderCache: cannot build %s", s.key);
        // Gives up the reference from new: a stored program lives on through the cache's own, a
        // failed one is dropped.
        p->release();
    }
}

void ShaderCache::reloadDefaultShaders() {
    // The cached names belong to the old context; a rebuilt program with an equal name would
    // otherwise never be made current.
    GLState::invalidateStateCache();
    for (const auto& s : kStandardPrograms) {
        // Rebuilt in the same object, so pointers held by nodes stay valid.
        if (GLProgram* p = find(s.key)) {
            if (!buildStandard(p, s)) log("ShaderCache: cannot rebuild %s", s.key);
        }
    }
    // Builds the standard programs that have no entry, such as those that failed earlier.
    loadDefaultShaders();
    for (auto& [key, fn] : m_reloads)
        if (fn) fn();
    if (m_customReload) m_customReload();
}

} // namespace engine
