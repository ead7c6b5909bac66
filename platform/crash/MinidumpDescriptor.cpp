/*
 * Keeps a folder and builds each new dump path in a fixed buffer from the clock, the process id
 * and a counter.
 */
#include "platform/crash/MinidumpDescriptor.h"

#include "platform/crash/SafeText.h"

#include <ctime>
#include <unistd.h>

namespace crash {

MinidumpDescriptor::MinidumpDescriptor(const char* folder) {
    safeCopy(m_directory, sizeof m_directory, folder ? folder : "");
    m_path[0] = '\0';
}

void MinidumpDescriptor::updatePath() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t high = (static_cast<uint64_t>(now.tv_sec) << 20) ^ static_cast<uint64_t>(now.tv_nsec);
    // The counter tells apart two dumps made within one clock tick.
    const uint64_t low = (static_cast<uint64_t>(getpid()) << 32) | ++m_counter;
    SafeText text(m_path, sizeof m_path);
    text.append(m_directory);
    // Folders "/d" and "/d/" both give "/d/<id>.dmp".
    if (m_directory[0] && m_directory[safeLength(m_directory) - 1] != '/') text.append("/");
    text.appendHex(high, 16);
    text.appendHex(low, 16);
    text.append(".dmp");
}

} // namespace crash
