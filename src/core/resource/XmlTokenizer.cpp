/*
 * Splits XML text into text, opening, end-of-tag and closing tokens, one for each call of next. A
 * marker that also ends a text waits in m_pending and is handed out by the following call.
 * m_bInTag survives between calls, because blanks separate tokens inside a tag but belong to the
 * text outside. An element a with attribute b="1" and content x gives Open, Text a, Text b="1",
 * EndOfTag, Text x, Close, End.
 */
#include "src/core/resource/XmlTokenizer.h"

#include <cstring>

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void trimRight(std::string& token) {
    size_t end = token.size();
    while (end > 0 && isBlank(token[end - 1]))
        --end;
    token.resize(end);
}
} // namespace

bool XmlTokenizer::startsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    return m_nLength - m_nIndex >= n && std::memcmp(m_pText + m_nIndex, prefix, n) == 0;
}

size_t XmlTokenizer::find(const char* pattern, size_t from) const {
    const size_t n = std::strlen(pattern);
    for (size_t i = from; i + n <= m_nLength; ++i)
        if (std::memcmp(m_pText + i, pattern, n) == 0) return i;
    return std::string::npos;
}

void XmlTokenizer::skipPast(const char* pattern, size_t from) {
    const size_t at = find(pattern, from);
    // When the pattern is missing, the rest of the input is consumed.
    m_nIndex = at == std::string::npos ? m_nLength : at + std::strlen(pattern);
}

XmlTokenizer::Kind XmlTokenizer::takePending() {
    const Kind kind = m_pending;
    // End doubles as the sign that nothing is waiting.
    m_pending = Kind::End;
    if (kind == Kind::Text) m_token.swap(m_pendingText);
    m_pendingText.clear();
    return kind;
}

bool XmlTokenizer::finishToken(Kind& kind) {
    // Text goes out ahead of the marker that ended it. False means there is nothing to hand out
    // yet, and next reads on.
    trimRight(m_token);
    if (!m_token.empty()) {
        kind = Kind::Text;
        return true;
    }
    if (m_pending != Kind::End) {
        kind = takePending();
        return true;
    }
    return false;
}

XmlTokenizer::Kind XmlTokenizer::next() {
    if (m_pending != Kind::End) return takePending();
    m_token.clear();
    char quote = 0;
    Kind kind = Kind::End;
    while (m_nIndex < m_nLength) {
        const char c = m_pText[m_nIndex];
        const bool bare = m_bInTag && !quote;
        bool ended = false;
        if (isBlank(c)) {
            // Outside quotes in a tag a blank ends the token. Elsewhere leading blanks are dropped
            // and later ones kept, to be trimmed if they turn out to be trailing.
            if (bare)
                ended = !m_token.empty();
            else if (!m_token.empty())
                m_token += c;
            ++m_nIndex;
        } else if (c == '"' || c == '\'') {
            m_token += c;
            if (m_bInTag) {
                // Just the same kind of quote closes the value, so a="it's" stays one token.
                if (!quote)
                    quote = c;
                else if (quote == c)
                    quote = 0;
            }
            ++m_nIndex;
        } else if (c == '<') {
            if (quote) {
                m_token += c;
                ++m_nIndex;
            } else if (startsWith("<!--")) {
                // The token is not ended here, so text on both sides of a comment joins up: a,
                // comment, b gives "ab".
                skipPast("-->", m_nIndex + 4);
            } else if (startsWith("<![CDATA[")) {
                const size_t start = m_nIndex + 9;
                const size_t close = find("]]>", start);
                const size_t end = close == std::string::npos ? m_nLength : close;
                m_nIndex = close == std::string::npos ? m_nLength : close + 3;
                if (end > start) {
                    // CDATA content keeps its blanks because neither path trims it. If text came
                    // before, that text is returned first and the content waits as pending.
                    if (m_token.empty()) {
                        m_token.assign(m_pText + start, end - start);
                        return Kind::Text;
                    }
                    m_pendingText.assign(m_pText + start, end - start);
                    setPending(Kind::Text);
                    ended = true;
                }
            } else if (startsWith("<?") || startsWith("<!")) {
                skipPast(">", m_nIndex + 2);
            } else if (m_bInTag) {
                m_token += c;
                ++m_nIndex;
            } else if (startsWith("</")) {
                setPending(Kind::Close);
                // The name in a closing tag is skipped unread.
                skipPast(">", m_nIndex + 2);
                ended = true;
            } else {
                setPending(Kind::Open);
                m_bInTag = true;
                ++m_nIndex;
                ended = true;
            }
        } else if (c == '/' && bare) {
            // A self-closing tag gives Close without an EndOfTag before it, so a reader must
            // accept either as the end of the tag.
            if (m_nIndex + 1 < m_nLength && m_pText[m_nIndex + 1] == '>') {
                m_bInTag = false;
                setPending(Kind::Close);
                m_nIndex += 2;
            } else {
                m_token += c;
                ++m_nIndex;
            }
            ended = true;
        } else if (c == '>' && bare) {
            m_bInTag = false;
            setPending(Kind::EndOfTag);
            ++m_nIndex;
            ended = true;
        } else {
            m_token += c;
            ++m_nIndex;
        }
        if (ended && finishToken(kind)) return kind;
    }
    // Text still open at the end of the input is handed out before End.
    if (finishToken(kind)) return kind;
    return Kind::End;
}
