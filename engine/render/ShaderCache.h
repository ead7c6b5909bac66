#pragma once

#include "engine/render/GLProgram.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Keys of the standard programs.
inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kShaderPositionColor = "ShaderPositionColor";
inline constexpr const char* kShaderPositionTexture = "ShaderPositionTexture";
inline constexpr const char* kShaderPositionUColor = "ShaderPositionUColor";

// The programs by key: the standard ones (built on first use, which needs a
// current GL context) and any that other code adds under its own key, each
// of which may come with a function that rebuilds it after a lost context.
class ShaderCache {
public:
    using ReloadFunction = std::function<void()>;

    static ShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    // Null (with a log line) when the key is unknown.
    GLProgram* programForKey(const std::string& key);
    // Retains the program; a program already under the key is released.
    void addProgram(GLProgram* program, const std::string& key);
    void removeProgram(const std::string& key);
    // Called by reloadDefaultShaders after the standard programs.
    void setReloadFunction(const std::string& key, ReloadFunction reload);
    // One reload function for the whole system (kept beside the per-key ones).
    void setCustomReloadFunction(ReloadFunction reload) { m_customReload = std::move(reload); }

    void loadDefaultShaders();
    // Rebuilds the standard programs in place, then runs the reload
    // functions in the order they were set.
    void reloadDefaultShaders();

    ShaderCache() = default;
    ~ShaderCache();
    ShaderCache(const ShaderCache&) = delete;
    ShaderCache& operator=(const ShaderCache&) = delete;

private:
    GLProgram* find(const std::string& key) const;

    std::vector<std::pair<std::string, GLProgram*>> m_programs;
    std::vector<std::pair<std::string, ReloadFunction>> m_reloads;
    ReloadFunction m_customReload;
    bool m_defaultsLoaded = false;
};

} // namespace engine
