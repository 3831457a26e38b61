#pragma once
// Runs a test's child process to its end and describes how it ended: "status N", "signal N", "hung" (killed after
// the limit) or "not started".
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bh::test {

inline std::string EndOfChild(const std::vector<std::string>& command,
                              std::chrono::seconds limit = std::chrono::seconds(120))
{
    std::vector<char*> args;
    for (const std::string& arg : command)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (command.empty() || posix_spawn(&child, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return "not started";
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "hung";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(WEXITSTATUS(status));
}

} // namespace bh::test
