/*
 * Calls the installed hook for each file service, or falls back to the plain path and the disk
 * when none is set.
 */
#include "engine/sprite/TextureHooks.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

TextureHooks& TextureHooks::get() {
    static TextureHooks hooks;
    return hooks;
}

std::string TextureHooks::resolve(const std::string& path) {
    return get().fullPath ? get().fullPath(path) : path;
}

bool TextureHooks::readBytes(const std::string& fullPath, std::vector<unsigned char>& out) {
    if (get().readFile) return get().readFile(fullPath, out);
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    // Replaces what out held; if the file cannot be opened, out is left unchanged.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool TextureHooks::exists(const std::string& fullPath) {
    if (get().fileExists) return get().fileExists(fullPath);
    // The error_code overload reports failure as false instead of throwing.
    std::error_code ec;
    return !fullPath.empty() && std::filesystem::is_regular_file(fullPath, ec);
}

} // namespace engine
