#pragma once

#include <string>

namespace engine {
class GLView;
class ManualClock;
} // namespace engine

// What the shell hands the library before the game starts, and the view it
// draws into.
struct ShellFolders {
    std::string internalFiles;
    std::string externalFiles;
    std::string externalStorage;
    std::string cache;
};

class ShellState {
public:
    static ShellFolders& folders();
    static std::string& packagePath();
    // The shared GL view of the shell, created on first use.
    static engine::GLView* sharedGLView();
    // The virtual clock when the shell runs on one, else null.
    static engine::ManualClock* virtualClock();
    // Its wall clock starts at the real time of this call.
    static void useVirtualClock(double startSeconds);
    // Puts the virtual wall clock at a Unix time (seconds) from now on.
    static void setVirtualWallClock(double unixSeconds);
    // Hands the folders and the package to the file utilities.
    static void applyToFileUtils();
};
