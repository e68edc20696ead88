#include "host/driver/Driver.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/AppGlobals.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Node.h"
#include "engine/core/UserDefault.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TransitionScene.h"
#include "host/driver/DriverShot.h"
#include "host/driver/Json.h"
#include "host/driver/NodeJson.h"
#include "ui/CLevelFrame.h"
#include "ui/GameList.h"

namespace tg {

namespace {

constexpr float kDesignWidth = 450, kDesignHeight = 800;

class RecordingHost {
public:
    RecordingHost() {
        eng::HostBridge::getInstance().setCatchAll([this](const eng::HostCall& c) {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(c);
        });
    }
    ~RecordingHost() { eng::HostBridge::getInstance().setCatchAll(nullptr); }
    std::vector<eng::HostCall> calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<eng::HostCall> calls_;
};

std::string error(const std::string& message) {
    driver::Json j;
    j.beginObject().field("ok", false).field("error", message).endObject();
    return j.str();
}

std::string ok() { return R"({"ok":true})"; }

class Driver {
public:
    explicit Driver(const HostOptions& options) : runtime_(options.runtime) {}

    // One command line to one answer line.
    std::string handle(const std::string& line) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        if (cmd.empty()) return error("empty command");
        if (cmd == "quit") {
            quit_ = true;
            return ok();
        }
        if (cmd == "launch") return launch();
        if (cmd == "store") return store();
        if (cmd == "set") return set(in);
        if (cmd == "host") return host(in);
        if (cmd == "sounds") return sounds();
        if (!runtime_.isLaunched()) return error("not launched: send launch first");
        if (cmd == "step" || cmd == "wait") return step(cmd, in);
        if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel" || cmd == "tap")
            return touch(cmd, in);
        if (cmd == "key") return key(in);
        if (cmd == "tree") return tree();
        if (cmd == "globals") return globals();
        if (cmd == "find") return find(in);
        if (cmd == "play") return play(rest(in));
        if (cmd == "open") return open(in);
        if (cmd == "signin") return fromHostThread("SignInOk", {});
        if (cmd == "image") {
            std::string path = rest(in);
            if (path.empty()) return error("image needs a path");
            return fromHostThread("onImageSaved", {path});
        }
        if (cmd == "shot") {
            std::string path = rest(in);
            if (path.empty()) return error("shot needs a path");
            std::string why;
            if (!driver::captureFrame(path, &why)) return error(why);
            return ok();
        }
        return error("unknown command " + cmd);
    }

    bool quit() const { return quit_ || eng::Director::getInstance()->isEnded(); }

private:
    static std::string rest(std::istringstream& in) {
        std::string s;
        std::getline(in >> std::ws, s);
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
        return s;
    }

    std::string launch() {
        if (runtime_.isLaunched()) return error("already launched");
        if (!runtime_.launch(driver::makeDriverView(runtime_.options().frameSize)))
            return error("the application did not launch");
        eng::Size v = eng::Director::getInstance()->getVisibleSize();
        driver::Json j;
        j.beginObject().field("ok", true);
        j.key("view").beginArray().value(v.width).value(v.height).endArray();
        j.key("start")
            .beginArray()
            .value(v.width / 2 - kDesignWidth / 2)
            .value(v.height / 2 - kDesignHeight / 2)
            .endArray();
        j.endObject();
        return j.str();
    }

    std::string step(const std::string& cmd, std::istringstream& in) {
        double amount = 0;
        if (!(in >> amount) || amount < 0) return error(cmd + " needs a number >= 0");
        int frames = cmd == "step" ? static_cast<int>(amount) : static_cast<int>(amount * 60 + 0.5);
        if (frames > 60 * 60 * 30) return error("at most 30 minutes at once");
        for (int i = 0; i < frames && !eng::Director::getInstance()->isEnded(); ++i) runtime_.step(1);
        driver::Json j;
        j.beginObject()
            .field("ok", true)
            .field("frames", frames)
            .field("frame", static_cast<unsigned long long>(eng::Director::getInstance()->getTotalFrames()))
            .field("ended", eng::Director::getInstance()->isEnded())
            .endObject();
        return j.str();
    }

    std::string touch(const std::string& cmd, std::istringstream& in) {
        float x = 0, y = 0;
        if (!(in >> x >> y)) return error(cmd + " needs X Y");
        eng::Vec2 p(x, y);
        if (cmd == "tap")
            runtime_.tap(p);
        else
            runtime_.touch(cmd == "down"   ? eng::TouchPhase::Began
                           : cmd == "move" ? eng::TouchPhase::Moved
                           : cmd == "up"   ? eng::TouchPhase::Ended
                                           : eng::TouchPhase::Cancelled,
                           p);
        return ok();
    }

    std::string key(std::istringstream& in) {
        int code = 0;
        if (!(in >> code)) return error("key needs a code");
        runtime_.keyReleased(static_cast<eng::KeyCode>(code));
        return ok();
    }

    // Opens a game as its tile on the game select does, without the transition.
    std::string open(std::istringstream& in) {
        int game = -1;
        if (!(in >> game) || game < 0 || game >= kGameCount) return error("open needs a game index 0 to 9");
        g_ePlayType = game;
        eng::Scene* scene = createGameScene(game);
        if (!scene) return error(std::string("the game ") + gameRow(game).name + " is not in this build");
        eng::Director::getInstance()->replaceScene(scene);
        runtime_.step(1); // the change takes effect at the next frame
        return ok();
    }

    // One move, in the running game's own text, as its buttons or keys would make it.
    std::string play(const std::string& move) {
        if (move.empty()) return error("play needs a move");
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (dynamic_cast<eng::TransitionScene*>(scene)) return error("a scene change is under way");
        CLevelFrame* level = nullptr;
        if (scene)
            for (eng::Node* child : scene->getChildren())
                if ((level = dynamic_cast<CLevelFrame*>(child))) break;
        if (!level) return error("no game is running");
        const bool taken = level->playMove(move);
        driver::Json j;
        j.beginObject().field("ok", true).field("taken", taken).field("over", level->isGameOver());
        j.field("score", level->score()).endObject();
        return j.str();
    }

    std::string tree() {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return error("no running scene");
        bool transition = false;
        if (auto* t = dynamic_cast<eng::TransitionScene*>(scene)) {
            scene = t->getInScene();
            transition = true;
        }
        driver::Json j;
        j.beginObject().field("ok", true).field("transition", transition).key("scene");
        driver::writeNode(j, scene, true);
        j.endObject();
        return j.str();
    }

    std::string globals() {
        driver::Json j;
        j.beginObject()
            .field("ok", true)
            .field("ePlayType", g_ePlayType)
            .field("nLastPageIdx", g_nLastPageIdx);
        j.field("ePopType", g_ePopType);
        j.key("viewSize").beginArray().value(g_viewSize.width).value(g_viewSize.height).endArray();
        j.key("vStart").beginArray().value(g_vStart.x).value(g_vStart.y).endArray();
        j.endObject();
        return j.str();
    }

    std::string find(std::istringstream& in) {
        std::string name = rest(in);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return error("no running scene");
        if (auto* t = dynamic_cast<eng::TransitionScene*>(scene)) scene = t->getInScene();
        driver::Json j;
        j.beginObject().field("ok", true).key("nodes").beginArray();
        findAll(j, scene, name);
        j.endArray().endObject();
        return j.str();
    }

    static void findAll(driver::Json& j, eng::Node* n, const std::string& name) {
        if (n->getName() == name) driver::writeNode(j, n, false);
        for (eng::Node* c : n->getChildren()) findAll(j, c, name);
    }

    std::string store() {
        driver::Json j;
        j.beginObject().field("ok", true).key("store").beginObject();
        for (auto& [k, v] : eng::UserDefault::getInstance().entries()) {
            j.key(k.c_str());
            if (std::holds_alternative<bool>(v))
                j.value(std::get<bool>(v));
            else
                j.value(std::get<int>(v));
        }
        j.endObject().endObject();
        return j.str();
    }

    std::string set(std::istringstream& in) {
        std::string k, v;
        if (!(in >> k >> v)) return error("set needs KEY VALUE");
        auto& store = eng::UserDefault::getInstance();
        if (v == "true" || v == "false") {
            store.setBoolForKey(k, v == "true");
            return ok();
        }
        try {
            size_t used = 0;
            long long n = std::stoll(v, &used);
            if (used != v.size() || n < INT32_MIN || n > INT32_MAX) throw std::out_of_range(v);
            store.setIntegerForKey(k, static_cast<int>(n));
        } catch (const std::exception&) {
            return error("value must be an int or true/false");
        }
        return ok();
    }

    std::string host(std::istringstream& in) {
        std::string sub = rest(in);
        if (sub == "clear") {
            host_.clear();
            return ok();
        }
        if (!sub.empty()) return error("host takes nothing or clear");
        driver::Json j;
        j.beginObject().field("ok", true).key("calls").beginArray();
        for (auto& c : host_.calls()) {
            j.beginObject().field("class", c.classPath).field("method", c.method).field("sig", c.signature);
            j.key("args").beginArray();
            for (auto& s : c.args.strings) j.value(s);
            for (auto v : c.args.longs) j.value(static_cast<long long>(v));
            j.endArray().endObject();
        }
        j.endArray().endObject();
        return j.str();
    }

    std::string sounds() {
        driver::Json j;
        j.beginObject().field("ok", true).key("calls").beginArray();
        for (auto& c : eng::SimpleAudioEngine::getInstance()->recordedCalls())
            j.beginObject().field("op", c.op).field("kind", c.kind).field("file", c.file).endObject();
        j.endArray().endObject();
        return j.str();
    }

    // The host calls the application from a thread of its own, as the real one does.
    std::string fromHostThread(const std::string& native, std::vector<std::string> args) {
        bool found = false;
        std::thread t([&] { found = eng::HostBridge::getInstance().callNative(native, args); });
        t.join();
        return found ? ok() : error("the application has no " + native);
    }

    RecordingHost host_;
    eng::Runtime runtime_;
    bool quit_ = false;
};

} // namespace

int runDriver(const HostOptions& options) {
    HostOptions o = options;
    std::string tempStore;
    if (!o.storeGiven) {
        // Never touch the player's own store from a script.
        tempStore = (std::filesystem::temp_directory_path() /
                     ("tengames-drive-" + std::to_string(::getpid()) + ".store"))
                        .string();
        o.runtime.storePath = tempStore;
    }
    {
        Driver driver(o);
        std::string line;
        while (!driver.quit() && std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue; // blank lines and comments
            std::string answer = driver.handle(line);
            std::fwrite(answer.data(), 1, answer.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
    if (!tempStore.empty()) {
        std::error_code ignored;
        std::filesystem::remove(tempStore, ignored);
    }
    return 0;
}

} // namespace tg
