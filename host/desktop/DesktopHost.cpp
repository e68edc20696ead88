#include "host/desktop/DesktopHost.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "app/LeaderboardText.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "host/HostMethods.h"
#include "tg_build_settings.h"
#include "ui/CMessageDlg.h"

extern char** environ;

namespace tg {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The `<=` lets a trailing colon yield one last empty entry, which is skipped like other empty
    // ones. For "/usr/bin::/bin" the entries tried are /usr/bin and /bin.
    while (start <= all.size()) {
        size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// Runs a program with fixed arguments (no shell) and returns what it printed, or nothing on failure.
std::string runAndRead(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes the write end of the pipe, so what the program prints
    // arrives at `fds[0]` here.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buf[4096];
        // `read` returns 0 once no process holds the write end. The parent has closed its own copy
        // by now, otherwise this loop would wait forever after the child exits.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
        // Waiting comes after the pipe is drained: a child blocked on a full pipe would never
        // exit. It also reaps the child, so no zombie stays behind.
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear(); // cancelled
    }
    ::close(fds[0]);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

void choosePhoto() {
    std::vector<std::string> cmd;
    if (onPath("zenity"))
        cmd = {"zenity", "--file-selection", "--title=Choose a picture",
               "--file-filter=Pictures | *.png *.jpg *.jpeg *.PNG *.JPG *.JPEG"};
    else if (onPath("kdialog"))
        cmd = {"kdialog", "--getopenfilename", ".", "*.png *.jpg *.jpeg|Pictures"};
    if (cmd.empty()) {
        // The system's message box needs the same missing tools: the game says it itself.
        CMessageDlg::show("Photos", kNoChooserAdvice);
        return;
    }
    // The chooser blocks; it runs on a thread of its own and hands the path over from there, as a host does.
    std::thread([cmd] {
        std::string path = runAndRead(cmd);
        if (!path.empty()) eng::HostBridge::getInstance().callNative("onImageSaved", {path});
    }).detach();
}

} // namespace

void pickDroppedFile(const std::string& path) {
    // The same way in as a chosen photo: the screen that asked for one checks it.
    eng::HostBridge::getInstance().callNative("onImageSaved", {path});
}

void registerDesktopHost() {
    registerHostStandIns({
        .notice =
            "on desktop: no advertising (interstitials and their load checks do nothing); scores stay in "
            "the local store and the leaderboard button shows them in a message box",
        .showLeaderboard =
            // Drawn by the game: a system message box may have nothing to show itself with (no zenity).
        [] { CMessageDlg::show("Best results", leaderboardText()); },
        .openMarket =
            [] {
                if (SDL_OpenURL(kMarketUrl) != 0)
                    ENG_LOGW("host", "cannot open %s: %s", kMarketUrl, SDL_GetError());
            },
        .openPhoto = [] { choosePhoto(); },
        .openCamera = {}, // no camera on desktop
    });
}

} // namespace tg
