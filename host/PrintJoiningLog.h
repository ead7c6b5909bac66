#pragma once

#include <functional>
#include <string>

namespace host {

// The host's view of the platform log: each entry becomes a line
// "P/tag: text", except that the entries a script print writes one by one
// (its arguments, the tabs between them and its closing line feed, under
// the tag "lua") are joined into one line. The log itself keeps its
// entries as they are written.
class PrintJoiningLog {
public:
    using LineWriter = std::function<void(const std::string& line)>;

    explicit PrintJoiningLog(LineWriter writer);
    // One platform log entry, from any thread; the prints of each thread
    // are joined separately.
    void write(int priority, const char* tag, const char* text);

    static constexpr const char* kPrintTag = "lua";
    // A print that never ends is written once it reaches this length.
    static constexpr std::size_t kMaxJoinedLength = 16 * 1024;

private:
    LineWriter m_writer;
};

} // namespace host
