/*
 * Formats log entries as lines and joins the pieces of a script print. Entries under other tags go
 * straight to the writer, while pieces under kPrintTag gather in t_pending until a lone line feed
 * or the length limit sends them out.
 */
#include "host/PrintJoiningLog.h"

#include <cstring>
#include <utility>

namespace host {

namespace {

char priorityLetter(int priority) {
    static const char kLetters[] = "??VDIWEF";
    return priority >= 0 && priority < 8 ? kLetters[priority] : '?';
}

std::string lineOf(int priority, const char* tag, const std::string& text) {
    return std::string(1, priorityLetter(priority)) + "/" + tag + ": " + text;
}

struct PendingPrint {
    bool open = false;
    int priority = 0;
    std::string text;
};

// Shared by all PrintJoiningLog objects on a thread, not kept per object.
thread_local PendingPrint t_pending;

} // namespace

PrintJoiningLog::PrintJoiningLog(LineWriter writer) : m_writer(std::move(writer)) {}

void PrintJoiningLog::write(int priority, const char* tag, const char* text) {
    tag = tag ? tag : "";
    text = text ? text : "";
    PendingPrint& pending = t_pending;
    if (std::strcmp(tag, kPrintTag) != 0) {
        m_writer(lineOf(priority, tag, text));
        return;
    }
    if (std::strcmp(text, "\n") == 0) {
        m_writer(lineOf(pending.open ? pending.priority : priority, kPrintTag, pending.text));
        pending = PendingPrint();
        return;
    }
    // The first piece sets the priority of the whole joined line, whatever later pieces carry.
    if (!pending.open) pending.priority = priority;
    pending.open = true;
    pending.text += text;
    if (pending.text.size() >= kMaxJoinedLength) {
        m_writer(lineOf(pending.priority, kPrintTag, pending.text));
        pending = PendingPrint();
    }
}

} // namespace host
