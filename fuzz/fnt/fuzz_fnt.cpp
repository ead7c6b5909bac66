// Feeds arbitrary text to the .fnt reader as a font file's contents; when
// it reads a font, lays out the first bytes of the input (as UTF-8) with
// the font's glyphs and kerning, wrapping at a width, as a label does.
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/TextLayout.h"
#include "engine/label/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool silenced = [] {
        engine::setLogHook([](const char*) {});
        return true;
    }();
    (void)silenced;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BitmapFontConfiguration config;
    if (!config.parse(text, "fonts/fuzz.fnt")) return 0;
    const std::u32string letters = engine::utf8ToUtf32(text.substr(0, 256));
    std::vector<engine::LetterMetrics> metrics(letters.size());
    std::vector<float> kerning(letters.size(), 0.f);
    for (size_t i = 0; i < letters.size(); ++i) {
        const engine::BitmapFontChar* c = config.charFor(letters[i]);
        if (!c) continue;
        metrics[i] = {true,
                      float(c->width),
                      float(c->height),
                      float(c->xOffset),
                      float(c->yOffset),
                      float(c->xAdvance)};
        if (i > 0) kerning[i] = float(config.kerningAmount(letters[i - 1], letters[i]));
    }
    engine::TextLayoutSettings settings;
    settings.maxWidth = 100;
    settings.lineHeight = float(config.getLineHeight());
    settings.hAlignment = engine::TextHAlignment::Center;
    engine::layoutText(letters, metrics, kerning, settings);
    settings.breakWithoutSpace = true;
    engine::layoutText(letters, metrics, kerning, settings);
    return 0;
}
