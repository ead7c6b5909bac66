#pragma once

#include <string>

namespace engine {
class Image;
}

// Pictures of the running scene for the social-sharing bridge.
class ZRNScreenshot {
public:
    static constexpr const char* kFileName = "images/screenshot.jpg";

    // The running scene drawn into a picture of the window's size in pixels
    // (autoreleased); null without a scene or a GL context.
    static engine::Image* captureRunningScene();
    // Saves the picture as a JPEG file where "images/screenshot.jpg"
    // resolves through the search paths when that is a folder of the
    // shell's (the installed assets, the downloads, the external storage's
    // "assets/"); otherwise (the package, or not found) in the installed
    // assets folder, which the search paths hold. Answers the path, or "" when nothing
    // was saved.
    static std::string saveCurrentScreen();
    // Where saveCurrentScreen writes; "" without the shell's folders.
    static std::string targetPath();
};
