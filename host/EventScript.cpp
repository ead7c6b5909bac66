/*
 * Turns a text script into host events grouped by frame number. load reads a whole file into
 * memory and hands it to parse, which skips blank and comment lines and has parseLine fill one
 * HostEvent from each remaining line. The events collect in m_byFrame, which eventsAt and size
 * read without changing. A second parse adds to the map instead of replacing it.
 */
#include "host/EventScript.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

// The -1 for an unknown word makes parseLine refuse the whole line.
int touchPhase(const std::string& word) {
    if (word == "began") return 0;
    if (word == "moved") return 1;
    if (word == "ended") return 2;
    if (word == "cancelled") return 3;
    return -1;
}

// Parses one non-empty line; answers false on any malformed field.
bool parseLine(const std::string& line, long& frame, HostEvent& ev) {
    std::istringstream in(line);
    std::string kind;
    // Frames count from 1, so "0 pause" is refused.
    if (!(in >> frame) || frame < 1 || !(in >> kind)) return false;
    if (kind == "touch") {
        std::string phase;
        ev.kind = HostEvent::Touch;
        if (!(in >> phase >> ev.id >> ev.x >> ev.y)) return false;
        ev.phase = touchPhase(phase);
        if (ev.phase < 0) return false;
    } else if (kind == "key") {
        std::string key;
        ev.kind = HostEvent::Key;
        if (!(in >> key)) return false;
        if (key == "back")
            ev.key = 0;
        else if (key == "menu")
            ev.key = 1;
        else
            return false;
    } else if (kind == "pause") {
        ev.kind = HostEvent::Pause;
    } else if (kind == "resume") {
        ev.kind = HostEvent::Resume;
    } else if (kind == "text") {
        ev.kind = HostEvent::Text;
        // Everything after the word and one space, spaces included.
        std::string rest;
        // Extraction of the word stopped before the space, so rest still begins with it; a second
        // space would belong to the text.
        std::getline(in, rest);
        if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') return false;
        ev.text = rest.empty() ? rest : rest.substr(1);
        while (!ev.text.empty() && ev.text.back() == '\r')
            ev.text.pop_back();
        return true;
    } else {
        return false;
    }
    // A leftover word makes the line bad, so "40 pause now" fails.
    std::string extra;
    return !(in >> extra);
}

} // namespace

bool EventScript::parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        long frame = 0;
        HostEvent ev;
        if (!parseLine(line, frame, ev)) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        // Lines need not be sorted by frame, and events of one frame keep their file order. Those
        // stored before a bad line stay in the map.
        m_byFrame[frame].push_back(ev);
    }
    return true;
}

bool EventScript::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

const std::vector<HostEvent>& EventScript::eventsAt(long frame) const {
    // A static empty list lets the reference stay valid for frames without events.
    static const std::vector<HostEvent> none;
    auto it = m_byFrame.find(frame);
    return it == m_byFrame.end() ? none : it->second;
}

std::size_t EventScript::size() const {
    std::size_t n = 0;
    for (const auto& [frame, events] : m_byFrame)
        n += events.size();
    return n;
}

} // namespace host
