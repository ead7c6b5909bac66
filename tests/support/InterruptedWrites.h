#pragma once

// Runs work that writes files in a child process and stops it part way:
// killed (SIGKILL) before its n-th step that changes the disk, or with the
// size of every file it writes capped, as on a full disk.

#include "engine/platform/AtomicFile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace interrupted {

// True when the child was killed at step n; false when the work ended
// before it reached that step.
inline bool killedAtStep(int n, const std::function<void()>& work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int steps = 0;
        engine::AtomicFile::setStepHook([&steps, n] {
            if (steps++ == n) ::raise(SIGKILL);
        });
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs work with files limited to `bytes`; answers work's answer, or -1
// when the child did not end normally.
inline int withFullDisk(rlim_t bytes, const std::function<int()>& work) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace interrupted
