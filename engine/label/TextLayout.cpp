/*
 * Breaks a text into lines and turns the lines into glyph boxes placed in a label. LineBuilder
 * walks the text once, moving a pen by kerning and advance, and collects entries that refer back
 * to the text by index. layoutText places nothing until the lines are finished, because the box
 * width may come from the widest line and the vertical start from the number of lines. Pen
 * positions count from the left end of their own line until alignment shifts them.
 */
#include "engine/label/TextLayout.h"

#include <algorithm>

namespace engine {

bool isCJKCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || // hangul jamo
           (c >= 0x2E80 && c <= 0x9FFF) || // radicals, punctuation, kana, ideographs
           (c >= 0xA960 && c <= 0xA97F) || // hangul jamo extended
           (c >= 0xAC00 && c <= 0xD7FF) || // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) || // half- and full-width forms
           (c >= 0x20000 && c <= 0x2FA1F); // supplementary ideographs
}

namespace {

struct Entry {
    size_t index;
    float pen;     // where the pen stood before the letter (after kerning)
    float advance; // how far it moved
};

struct Line {
    std::vector<Entry> entries;
    float width = 0;
};

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

// Spaces do not count at the end of a line, so they neither shift a centred or right-aligned line
// nor widen the label. A space between letters still counts through the pen of the letter after
// it.
float lineWidth(const std::vector<Entry>& entries, const std::u32string& text) {
    float width = 0;
    for (const Entry& e : entries)
        if (!isSpace(text[e.index])) width = std::max(width, e.pen + e.advance);
    return width;
}

class LineBuilder {
public:
    LineBuilder(const std::u32string& text, const std::vector<LetterMetrics>& metrics,
                const std::vector<float>& kerning, const TextLayoutSettings& settings,
                std::vector<Line>& lines)
        : m_text(text), m_metrics(metrics), m_kerning(kerning), m_settings(settings), m_lines(lines) {}

    // metrics must be at least as long as the text, as it is indexed without a check. The closing
    // finishLine gives an empty text one line, and a text ending in a line feed an empty last
    // line.
    void run() {
        for (size_t i = 0; i < m_text.size(); ++i) {
            const char32_t c = m_text[i];
            if (c == '\n') {
                finishLine();
                continue;
            }
            if (!m_metrics[i].valid) continue;
            add(i);
        }
        finishLine();
    }

private:
    void add(size_t i) {
        const char32_t c = m_text[i];
        const LetterMetrics& m = m_metrics[i];
        // Kerning belongs to a pair of neighbours, so the first letter of a line gets none.
        const float kern = m_current.entries.empty() || i >= m_kerning.size() ? 0 : m_kerning[i];
        float pen = m_pen + kern;
        const float right = pen + std::max(m.xAdvance, m.offsetX + m.width);
        // A space may hang over the edge without wrapping. A letter alone on its line stays even
        // when it is wider than maxWidth, since moving it down would gain nothing.
        if (m_settings.maxWidth > 0 && !isSpace(c) && right > m_settings.maxWidth &&
            !m_current.entries.empty()) {
            wrapBefore(i);
            pen = m_pen;
        }
        const bool cjk = isCJKCharacter(c);
        // m_breakAt is the number of entries that stay if the line breaks. Set before the push, it
        // puts the break in front of this letter; set after a space, behind that space.
        if (!m_current.entries.empty() && (cjk || m_lastWasCJK)) m_breakAt = m_current.entries.size();
        m_current.entries.push_back({i, pen, m.xAdvance});
        m_pen = pen + m.xAdvance;
        if (isSpace(c)) m_breakAt = m_current.entries.size();
        m_lastWasCJK = cjk;
    }

    // Starts a new line before letter i, carrying over the letters after
    // the last place the line may break.
    void wrapBefore(size_t i) {
        // With maxWidth 50 and advances of 10, "ab cdef" overflows at 'e' (right edge 60) while
        // m_breakAt is 3. The line keeps "ab", and 'c' and 'd' move from pens 30 and 40 to 0 and
        // 10, so 'e' lands at 20. With no break noted, the whole line stays and the word is split
        // before letter i.
        size_t keep = m_current.entries.size();
        if (!m_settings.breakWithoutSpace && !isCJKCharacter(m_text[i]) && !m_lastWasCJK && m_breakAt > 0)
            keep = m_breakAt;
        std::vector<Entry> carried(m_current.entries.begin() + keep, m_current.entries.end());
        m_current.entries.resize(keep);
        // Spaces at the wrap belong to no line.
        while (!m_current.entries.empty() && isSpace(m_text[m_current.entries.back().index]))
            m_current.entries.pop_back();
        finishLine();
        const float shift = carried.empty() ? 0 : carried.front().pen;
        for (Entry& e : carried) {
            e.pen -= shift;
            m_current.entries.push_back(e);
        }
        m_pen = carried.empty() ? 0 : carried.back().pen + carried.back().advance;
    }

    void finishLine() {
        // The width has to be measured before the move takes the entries away.
        m_current.width = lineWidth(m_current.entries, m_text);
        m_lines.push_back(std::move(m_current));
        m_current = Line();
        m_pen = 0;
        m_breakAt = 0;
        m_lastWasCJK = false;
    }

    const std::u32string& m_text;
    const std::vector<LetterMetrics>& m_metrics;
    const std::vector<float>& m_kerning;
    const TextLayoutSettings& m_settings;
    std::vector<Line>& m_lines;
    Line m_current;
    float m_pen = 0;
    size_t m_breakAt = 0;
    bool m_lastWasCJK = false;
};

float alignmentShare(TextHAlignment a) {
    return a == TextHAlignment::Left ? 0.f : a == TextHAlignment::Center ? 0.5f : 1.f;
}

} // namespace

void layoutText(const std::u32string& text, const std::vector<LetterMetrics>& metrics,
                const std::vector<float>& kerning, const TextLayoutSettings& settings,
                TextLayoutResult& out) {
    out.letters.clear();
    std::vector<Line> lines;
    LineBuilder(text, metrics, kerning, settings, lines).run();
    float widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    const float width = settings.maxWidth > 0 ? settings.maxWidth : widest;
    const float textHeight = settings.lineHeight * static_cast<float>(lines.size());
    const float height = std::max(textHeight, settings.boxHeight);
    float top = height;
    // y grows upwards, so top starts at the box's upper edge. Two lines of 20 in a box of 100
    // start at 100 for Top, 70 for Center and 40 for Bottom.
    if (settings.vAlignment == TextVAlignment::Center) top -= (height - textHeight) / 2;
    if (settings.vAlignment == TextVAlignment::Bottom) top -= height - textHeight;
    const float share = alignmentShare(settings.hAlignment);
    for (unsigned l = 0; l < lines.size(); ++l) {
        const float lineTop = top - settings.lineHeight * static_cast<float>(l);
        const float shift = (width - lines[l].width) * share;
        for (const Entry& e : lines[l].entries) {
            const LetterMetrics& m = metrics[e.index];
            if (isSpace(text[e.index]) || m.width <= 0 || m.height <= 0) continue;
            out.letters.push_back({e.index, shift + e.pen + m.offsetX, lineTop - m.offsetY - m.height, l});
        }
    }
    out.contentSize = Size(width, height);
    out.lineCount = static_cast<unsigned>(lines.size());
}

TextLayoutResult layoutText(const std::u32string& text, const std::vector<LetterMetrics>& metrics,
                            const std::vector<float>& kerning, const TextLayoutSettings& settings) {
    TextLayoutResult out;
    layoutText(text, metrics, kerning, settings, out);
    return out;
}

} // namespace engine
