#pragma once

#include <cstddef>
#include <string>

// The script XML module's tolerant tokenizer: names, attribute tokens and
// texts, plus markers for opening a tag, the end of an opening tag and
// closing an element. Comments, processing instructions and declarations
// produce nothing; a CDATA section is one text.
class XmlTokenizer {
public:
    enum class Kind { End, Text, Open, EndOfTag, Close };

    XmlTokenizer(const char* text, size_t length) : m_pText(text), m_nLength(length) {}

    Kind next();
    // The text of the last Text token.
    const std::string& text() const { return m_token; }

private:
    bool startsWith(const char* prefix) const;
    size_t find(const char* pattern, size_t from) const;
    void skipPast(const char* pattern, size_t from);
    void setPending(Kind kind) { m_pending = kind; }
    Kind takePending();
    // The token once it has ended: itself, else a pending marker, else
    // nothing (reading goes on).
    bool finishToken(Kind& kind);

    const char* m_pText;
    size_t m_nLength;
    size_t m_nIndex = 0;
    std::string m_token;
    bool m_bInTag = false;
    Kind m_pending = Kind::End;
    std::string m_pendingText;
};
