// Runs the built game as a child process that is stopped as soon as it opens its window.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

struct ChildRun {
    bool exited = false;           // ended by itself (not killed)
    int status = -1;               // its exit status when it exited
    std::string out, err;          // what it wrote on standard output and standard error
    bool openedDisplay = false;    // it was opening its window (connected to the display; on Windows, showed one)
};

// Starts `program` with `args` in `folder` with DISPLAY naming a socket that this process listens on and never
// answers, so the child can never show a real window: a connection there is recorded and the child
// killed. On Windows, where a program's display cannot be redirected, the child is killed as soon as a window of
// its own becomes visible. Also killed after `seconds`. `env` changes the child's environment afterwards:
// "NAME=VALUE" sets a variable, a bare "NAME" removes it (so DISPLAY can be taken away or pointed elsewhere).
ChildRun RunChild(const std::string& program, const std::filesystem::path& folder, int seconds = 20,
                  const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {});
