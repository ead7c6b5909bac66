/*
 * Draws the running scene off screen and stores the result as a picture file. saveCurrentScreen
 * asks targetPath for the destination first, so nothing is drawn when there is none, then takes
 * the image from captureRunningScene, writes it beside the target and renames it. The failures
 * checked on the way come back as a null image or an empty path.
 */
#include "src/online/device/ZRNScreenshot.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Image.h"
#include "src/core/startup/StartupFiles.h"

#include <filesystem>

namespace {

// An empty prefix matches nothing. Comparing zero characters would succeed for every text, and a
// folder that is not available arrives here as "".
bool startsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

engine::Image* ZRNScreenshot::captureRunningScene() {
    engine::Director* director = engine::Director::existingDirector();
    engine::GLView* view = director ? director->getOpenGLView() : nullptr;
    engine::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (!view || !view->hasGLContext() || !scene) return nullptr;
    const engine::Size size = director->getWinSizeInPixels();
    engine::RenderTexture* texture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!texture) return nullptr;
    // Between begin and end the visit draws into the texture instead of the window. Places the
    // scene leaves undrawn stay opaque black.
    texture->beginWithClear(0, 0, 0, 1);
    scene->visit();
    texture->end();
    return texture->newImage();
}

std::string ZRNScreenshot::targetPath() {
    const std::string assets = StartupFiles::getAssetsPath();
    const std::string found = engine::FileUtils::sharedFileUtils()->fullPathForFilename(kFileName);
    const std::string storage = StartupFiles::getExternalStorageDirectory();
    // The names are joined without a separator, so the storage folder must end in "/": "/sdcard/"
    // gives "/sdcard/assets/". An empty storage stays empty, otherwise a relative "assets/..."
    // path would count as a match.
    const std::string roots[] = {assets, StartupFiles::getDownloadPath(),
                                 storage.empty() ? "" : storage + "assets/"};
    for (const std::string& root : roots)
        if (startsWith(found, root)) return found;
    return assets.empty() ? std::string() : assets + kFileName;
}

// The picture goes to a file beside the target that is renamed over it, so
// that the target always holds a whole picture.
std::string ZRNScreenshot::saveCurrentScreen() {
    const std::string path = targetPath();
    engine::Image* image = path.empty() ? nullptr : captureRunningScene();
    if (!image) return std::string();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    const std::string part = path + ".part.jpg";
    if (!image->saveToFile(part)) return std::string();
    // The rename sets the error code anew, so a code left by create_directories does not count
    // here.
    std::filesystem::rename(part, path, error);
    if (error) {
        engine::log("screenshot: cannot move %s to %s", part.c_str(), path.c_str());
        std::filesystem::remove(part, error);
        return std::string();
    }
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    return path;
}
