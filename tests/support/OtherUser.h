#pragma once

// Code run as another user of the machine, in a forked child of the test: root can, and
// what the permissions of a file or folder keep from a user is only seen by one that is
// not root.

#include <QElapsedTimer>
#include <QThread>

#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace other_user {

// The id of another user of the machine (nobody).
const uid_t kOtherUser = 65534;

// Runs `body` in a child process, as `user` when that is not this process's, and
// `meanwhile` here once it runs; the child's exit code, -1 when it had not ended after
// `milliseconds` (it is then killed), -2 when it could not be started as that user.
inline int runInChild(uid_t user, const std::function<int()>& body, const std::function<void()>& meanwhile = {},
                      int milliseconds = 10000) {
    const pid_t child = ::fork();
    if (child == -1) {
        return -2;
    }
    if (child == 0) {
        if (user != ::getuid() && (::setgid(user) != 0 || ::setuid(user) != 0)) {
            ::_exit(254);
        }
        ::_exit(body());
    }
    if (meanwhile) {
        meanwhile();
    }
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > milliseconds) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        QThread::msleep(20);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    return code == 254 ? -2 : code;
}

} // namespace other_user
