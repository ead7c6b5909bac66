#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

// One injected input event.
struct HostEvent {
    enum Kind { Touch, Key, Pause, Resume, Text };
    Kind kind = Touch;
    int phase = 0; // touch: began 0, moved 1, ended 2, cancelled 3
    int id = 0;
    float x = 0, y = 0;
    int key = 0;      // back 0, menu 1
    std::string text; // the keyboard's text (UTF-8)
};

// Input by frame number, read from lines such as
//   12 touch began 0 400 300
//   30 key back
//   40 pause
//   50 text Liu Bei
// (text: the rest of the line after one space, as the platform keyboard
// hands it to the text field being edited).
// Blank lines and lines starting with '#' are ignored.
class EventScript {
public:
    // Answers false with "line N: ..." in `error` for the first bad line.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    // The events of one frame, in file order.
    const std::vector<HostEvent>& eventsAt(long frame) const;
    std::size_t size() const;

private:
    std::map<long, std::vector<HostEvent>> m_byFrame;
};

} // namespace host
