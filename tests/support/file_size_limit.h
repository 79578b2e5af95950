#pragma once
// A disk that refuses bytes, for real: `body` runs in a child process whose files may not grow beyond `limit`
// bytes. A write past the limit fails with EFBIG (SIGXFSZ ignored), as a write to a full disk fails with ENOSPC,
// in whatever layer of the program or the toolkit makes it. The child does what `body` does and nothing else,
// and ends with body's result as its exit code (with 100 for a test failure inside it, such as a box nobody
// answered); the files it leaves are there for the test to look at.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Raises the limit again inside the child: the user made room on the disk.
inline void LiftFileSizeLimit()
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_FSIZE, &r);
}

// The child's exit code, or -1 when it did not end by itself.
inline int InChildWithFileSizeLimit(rlim_t limit, const std::function<int()>& body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            _exit(125);
        int code = 126;
        try {
            code = body();
        } catch (...) {
        }
        if (::testing::Test::HasFailure())
            code = 100;
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code); // no destructors: the parent's objects and folders stay the parent's
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
