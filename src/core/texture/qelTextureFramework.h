#pragma once

// Connects the texture budget, placeholder texture, resolution scale table
// and split sheets to the engine's texture and sprite-frame caches, and
// runs their launch steps.
class qelTextureFramework {
public:
    // Installs the engine hooks (file access through FileUtils, the budget,
    // the placeholder texture and frame, the scale table, split sheets).
    // Safe to call more than once.
    static void installHooks();
    // The launch steps, in order: the hooks; the split-sheet folder
    // "qelSplitData"; the scale table (roots: full path of "assets" and the
    // download folder; file "assets/qelResScaleSetting.json"); a 4 ms pause
    // of the texture loading thread after each image; PVR textures and the
    // asynchronous texture manager off; "Flagman.png" preloaded; the
    // placeholder "assets/qelDefaultTexture_release.png".
    static void launch();
    // The budget's per-frame step (the director's afterDraw hook).
    static void afterDraw();
};
