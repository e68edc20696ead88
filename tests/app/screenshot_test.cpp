// The program's --screenshot, run as the real program: a picture that cannot be written is an error, and a
// stop signal ends a long screenshot without leaving a file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program started with `args`; its standard error comes back through `errFd`.
pid_t start(const std::vector<std::string>& args, int& errFd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {TG_APP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    errFd = fds[0];
    return pid;
}

// Reads standard error until `line` shows (true) or the program closes it (false).
bool readUntil(int fd, const std::string& line, std::string& seen) {
    char buf[512];
    while (seen.find(line) == std::string::npos) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<size_t>(n));
    }
    return true;
}

int finish(pid_t pid, int fd, std::string& seen) {
    readUntil(fd, "\x01never", seen); // drain to the end
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

std::string scratch(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("tg-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return (dir / name).string();
}

TEST(ScreenshotTest, APictureThatCannotBeWrittenIsAnError) {
    for (const std::string& target : {std::string("/dev/full"), scratch("no-such-folder/shot.png")}) {
        int fd = -1;
        const pid_t pid = start({"--screenshot", target, "--at", "0"}, fd);
        ASSERT_GT(pid, 0);
        std::string err;
        const int status = finish(pid, fd, err);
        ASSERT_TRUE(WIFEXITED(status)) << target;
        EXPECT_EQ(WEXITSTATUS(status), 1) << target << ": " << err;
        EXPECT_NE(err.find("cannot write " + target), std::string::npos) << err;
    }
    EXPECT_FALSE(fs::exists(scratch("no-such-folder")));
    std::error_code ec;
    fs::remove_all(fs::path(scratch("x")).parent_path(), ec);
}

TEST(ScreenshotTest, AStopSignalEndsALongScreenshotWithoutAFile) {
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string shot = scratch("long-" + std::to_string(signal) + ".png");
        int fd = -1;
        // Ten minutes of game time: without the stop, half a minute or more of work.
        const pid_t pid = start({"--screenshot", shot, "--at", "600"}, fd);
        ASSERT_GT(pid, 0);
        std::string err;
        ASSERT_TRUE(readUntil(fd, "applicationStartHook", err)) << err;
        ::kill(pid, signal);
        const int status = finish(pid, fd, err);
        ASSERT_TRUE(WIFEXITED(status)) << "ends by itself, signal " << signal << ": " << err;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << err;
        EXPECT_NE(err.find("stopped by signal"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(shot));
        for (const auto& entry : fs::directory_iterator(fs::path(shot).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".long-"), std::string::npos) << entry.path();
    }
    std::error_code ec;
    fs::remove_all(fs::path(scratch("x")).parent_path(), ec);
}

} // namespace
