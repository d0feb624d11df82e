// Child processes for the start-up tests: spawned without a shell, watched through pipes and a fake display.
#include "Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <vector>

// Starts a program with posix_spawn, gathers its output and stops it on a display connection or at
// the deadline. RunChild binds a listening socket under a free display number, names it in the
// child's environment, then polls both output pipes and the socket in one loop. End of file on
// both pipes ends that loop; only then is the child waited for and its status read. A failed
// socket, pipe or spawn throws std::runtime_error.
extern char** environ;

namespace {

// Listens on the abstract socket that X clients on Linux try first for display :n; returns the fd and n.
int ListenAsDisplay(int& display) {
    for (display = 600; display < 1000; ++display) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) throw std::runtime_error("socket failed");
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
        std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
        // An abstract name is every byte up to this length, so passing sizeof address would add
        // the trailing zeros and name another socket. For display 600 the name has 19 characters:
        // with the 2 bytes before sun_path and the leading zero, 22.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 4) == 0) return fd;
        close(fd);
    }
    throw std::runtime_error("no free display number");
}

// Makes one read of at most 4096 bytes; poll reports whatever remains next time round. False means
// end of file or a failed read.
bool Drain(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
    return n > 0;
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::filesystem::path& folder, int seconds,
                  const std::vector<std::string>& args, const std::vector<std::string>& changes) {
    int display = 0;
    const int listener = ListenAsDisplay(display);
    int out[2], err[2];
    // Close-on-exec keeps the pipe originals out of the child; the copies that adddup2 makes on 1
    // and 2 lose the flag and stay open.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    // The child's environment: ours, with every way to a real display replaced by the stand-in.
    std::vector<std::string> env;
    const auto reachesADisplay = [](const std::string& entry) {
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "XAUTHORITY="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!reachesADisplay(*e)) env.emplace_back(*e);
    env.push_back("DISPLAY=:" + std::to_string(display));
    env.push_back("SDL_VIDEODRIVER=x11");
    for (const std::string& change : changes) {
        const std::string name = change.substr(0, change.find('='));
        // Erasing before adding leaves one entry per name, so a caller's DISPLAY replaces the one
        // set above.
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        if (change.find('=') != std::string::npos) env.push_back(change);
    }
    std::vector<char*> envp;
    // These pointers lead into the strings of env, which must stay unchanged until the spawn.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));

    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool outOpen = true, errOpen = true, killed = false;
    while (outOpen || errOpen) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {listener, POLLIN, 0}};
        // The 100 ms limit lets the deadline be checked while the child is silent.
        poll(fds, 3, 100);
        if (fds[0].revents) outOpen = Drain(out[0], run.out);
        if (fds[1].revents) errOpen = Drain(err[0], run.err);
        if (!killed && (fds[2].revents & POLLIN)) {
            run.openedDisplay = true;
        }
        // The loop goes on after the kill, to collect output still in the pipes.
        if (!killed && (run.openedDisplay || std::chrono::steady_clock::now() > deadline)) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal, our SIGKILL included, leaves exited false and status -1.
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    close(out[0]);
    close(err[0]);
    close(listener);
    return run;
}
