/*
 * Runs the game under the control of a script: it reads one command per line from standard input
 * and writes one line of JSON for each, in the same order. Each line is split into a word and its
 * arguments, dispatched to a handler, and that handler works on the runtime or on the engine's
 * shared director, store and audio objects. Game time advances only when a command steps frames,
 * so a script decides what happens between two frames. Reading or setting the store, listing host
 * calls or sounds, and quitting work at once, while commands that need a running game are refused
 * until `launch` has succeeded. The session ends on `quit`, at the end of input or when the
 * application ends itself.
 */
#include "host/driver/Driver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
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
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/events/KeyNames.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/platform/GamePad.h"
#include "host/driver/DriverShot.h"
#include "host/driver/Json.h"
#include "host/driver/NodeJson.h"
#include "ui/CLevelFrame.h"
#include "ui/GameList.h"

namespace tg {

namespace {

// The area that `launch` centres in the visible size to work out its `start` answer.
constexpr float kDesignWidth = 450, kDesignHeight = 800;

// Keeps the calls the application makes to its host, in order of arrival, until `host clear`. The
// hook captures `this`, so the object has to stay at one address; the mutex member already rules
// out copies and moves.
class RecordingHost {
public:
    RecordingHost() {
        eng::HostBridge::getInstance().setCatchAll([this](const eng::HostCall& c) {
            // The application can be running on the thread that fromHostThread() starts, so the
            // list is locked on every access.
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(c);
        });
    }
    // Unhooks before the list and its mutex are destroyed, as the hook would otherwise point at a
    // dead object.
    ~RecordingHost() { eng::HostBridge::getInstance().setCatchAll(nullptr); }
    // Returns a copy made under the lock, so the caller can walk it while new calls arrive.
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

// Every refused or failed command answers in this form, so a script need only test `ok`.
std::string error(const std::string& message) {
    driver::Json j;
    j.beginObject().field("ok", false).field("error", message).endObject();
    return j.str();
}

// handle() compares answers with this exact text to see whether a command had nothing more to
// tell.
std::string ok() { return R"({"ok":true})"; }

// One command line split into its word and its arguments.
struct Command {
    std::string word;
    // Paths and names with blanks come apart here; commands that take one read `rest` instead.
    std::vector<std::string> args; // split at blanks
    std::string rest;              // everything after the word, trimmed (paths, names, moves)
};

// "tap 10 20" gives the word "tap", the rest "10 20" and the arguments "10" and "20". A blank line
// gives an empty word, which dispatch() refuses.
Command splitLine(const std::string& line) {
    Command c;
    std::istringstream in(line);
    in >> c.word;
    // Skips the blanks after the word but keeps those inside the text. When nothing follows the
    // word, the read fails and `rest` stays empty.
    std::getline(in >> std::ws, c.rest);
    while (!c.rest.empty() && (c.rest.back() == ' ' || c.rest.back() == '\t')) c.rest.pop_back();
    std::istringstream words(c.rest);
    for (std::string w; words >> w;) c.args.push_back(w);
    return c;
}

// The whole text is one finite number (no trailing letters, no "5abc").
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    // The end pointer refuses "5abc", ERANGE refuses "1e999", and isfinite refuses "inf" and
    // "nan", which strtod itself accepts.
    return end == text.c_str() + text.size() && errno != ERANGE && std::isfinite(out);
}

// The whole text is one whole number within [lo, hi].
bool parseWhole(const std::string& text, long long lo, long long hi, long long& out) {
    double v = 0;
    if (!parseNumber(text, v) || v != std::floor(v) || v < static_cast<double>(lo) ||
        v > static_cast<double>(hi))
        return false;
    // The range was tested on the double first, because converting one that does not fit is
    // undefined. "5.0" and "1e3" pass as 5 and 1000.
    out = static_cast<long long>(v);
    return true;
}

// That is 108000 frames at 60 a second, small enough for the int that step() counts with.
constexpr long long kMaxFramesAtOnce = 60LL * 60 * 30; // 30 minutes of game time

class Driver {
public:
    explicit Driver(const HostOptions& options) : runtime_(openedStore(options.runtime)) {
        // The store is the script's from the first line on: `set` and `store` before `launch` use it too.
        // Loaded once: a second load would read again a file the first had found broken.
        eng::UserDefault::getInstance().setFilePath(options.runtime.storePath);
        // A fresh store starts past the how-to cards, as the tests' does; `set howto_N false` brings one
        // back.
        if (!options.storeGiven) tg::markHowToSeen();
    }

    // One command line to one answer line.
    std::string handle(const std::string& line) {
        // Only a bare ok is rewritten below; an answer with fields of its own, such as that of
        // `step`, is passed on as it is.
        std::string answer = dispatch(splitLine(line));
        // A command that ended the application (the exit dialog's "yes") says so.
        if (eng::Director::getInstance()->isEnded() && answer == ok()) answer = R"({"ok":true,"ended":true})";
        return answer;
    }

    // runDriver() asks this before it reads each line, so the answer of the command that ended the
    // application is still written.
    bool quit() const { return quit_ || eng::Director::getInstance()->isEnded(); }

private:
    // Takes the options by value, so the mark goes on the runtime's copy and the caller's stay as
    // they were. The mark matches the constructor, which opens the store itself.
    static eng::RuntimeOptions openedStore(eng::RuntimeOptions o) {
        o.storeOpened = true;
        return o;
    }

    // The order matters: first the commands that work before a launch, then the check for unknown
    // words, then the launch check. A misspelt word is therefore reported as unknown even before
    // `launch`.
    std::string dispatch(const Command& c) {
        const std::string& cmd = c.word;
        const size_t n = c.args.size();
        if (cmd.empty()) return error("empty line: send a command");
        auto noArgs = [&]() { return n == 0 ? std::string() : error(cmd + " takes no arguments"); };
        if (cmd == "quit") {
            if (n) return noArgs();
            quit_ = true;
            return ok();
        }
        if (cmd == "launch") return n ? noArgs() : launch();
        if (cmd == "store") return n ? noArgs() : store();
        if (cmd == "set") return set(c);
        if (cmd == "host") return host(c);
        if (cmd == "sounds") return n ? noArgs() : sounds();
        // A new command that needs a launched game goes into this list and also gets a branch
        // below. A listed word without a branch would fall through to the code for `shot`.
        static const char* const kKnown[] = {"step", "wait", "down",    "move",  "up",      "cancel",
                                             "tap",  "key",  "keydown", "tree",  "globals", "find",
                                             "play", "open", "signin",  "image", "shot",    "pad"};
        if (std::find(std::begin(kKnown), std::end(kKnown), cmd) == std::end(kKnown))
            return error("unknown command " + cmd);
        if (!runtime_.isLaunched()) return error("not launched: send launch first");
        if (cmd == "step" || cmd == "wait") return step(c);
        if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "cancel" || cmd == "tap") return touch(c);
        if (cmd == "key" || cmd == "keydown") return key(c);
        if (cmd == "pad") return pad(c);
        if (cmd == "tree") return n ? noArgs() : tree();
        if (cmd == "globals") return n ? noArgs() : globals();
        if (cmd == "find") return find(c.rest);
        if (cmd == "play") return play(c.rest);
        if (cmd == "open") return open(c);
        if (cmd == "signin") return n ? noArgs() : fromHostThread("SignInOk", {});
        if (cmd == "image") {
            if (c.rest.empty()) return error("image needs a path");
            return fromHostThread("onImageSaved", {c.rest});
        }
        // shot
        if (c.rest.empty()) return error("shot needs a path");
        std::string why;
        if (!driver::captureFrame(c.rest, &why)) return error(why);
        return ok();
    }

    std::string launch() {
        if (runtime_.isLaunched()) return error("already launched");
        if (!runtime_.launch(driver::makeDriverView(runtime_.options().frameSize)))
            return error("the application did not launch");
        eng::Size v = eng::Director::getInstance()->getVisibleSize();
        driver::Json j;
        j.beginObject().field("ok", true);
        j.key("view").beginArray().value(v.width).value(v.height).endArray();
        // The lower left corner of the centred design area: a visible size of 480 by 800 gives 240
        // - 225 = 15 and 400 - 400 = 0. A view narrower than the design gives a negative x.
        j.key("start")
            .beginArray()
            .value(v.width / 2 - kDesignWidth / 2)
            .value(v.height / 2 - kDesignHeight / 2)
            .endArray();
        j.endObject();
        return j.str();
    }

    // `step` counts frames and `wait` counts seconds. Zero is allowed and runs no frame.
    std::string step(const Command& c) {
        const bool seconds = c.word == "wait";
        double amount = 0;
        if (c.args.size() != 1 || !parseNumber(c.args[0], amount) || amount < 0)
            return error(c.word + (seconds ? " needs SECONDS >= 0" : " needs a whole number of frames >= 0"));
        // The bound is checked on the parsed number, before it becomes a frame count.
        const double frameCount = seconds ? std::floor(amount * 60 + 0.5) : amount;
        if (!seconds && frameCount != std::floor(frameCount))
            return error("step needs a whole number of frames");
        if (frameCount > static_cast<double>(kMaxFramesAtOnce)) return error("at most 30 minutes at once");
        const int frames = static_cast<int>(frameCount);
        // Goes one frame at a time, so that it stops at the frame in which the application ends.
        // `frames` in the answer is the count asked for.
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

    std::string touch(const Command& c) {
        double x = 0, y = 0;
        if (c.args.size() != 2 || !parseNumber(c.args[0], x) || !parseNumber(c.args[1], y))
            return error(c.word + " needs X Y");
        eng::Vec2 p(static_cast<float>(x), static_cast<float>(y));
        if (c.word == "tap")
            runtime_.tap(p);
        else
            runtime_.touch(c.word == "down"   ? eng::TouchPhase::Began
                           : c.word == "move" ? eng::TouchPhase::Moved
                           : c.word == "up"   ? eng::TouchPhase::Ended
                                              : eng::TouchPhase::Cancelled,
                           p);
        return ok();
    }

    // `keydown` sends only the press and `key` only the release, so a script can step frames
    // between the two to hold a key.
    std::string key(const Command& c) {
        long long code = 0;
        std::optional<eng::KeyCode> named =
            c.args.size() == 1 ? eng::keyCodeForName(c.args[0]) : std::nullopt;
        // A name is tried first; only text that is no key name is read as a number.
        if (named)
            code = static_cast<long long>(*named);
        else if (c.args.size() != 1 || !parseWhole(c.args[0], 0, 100000, code))
            return error(c.word + " needs one whole key code or a key name (" + eng::keyNameList() + ")");
        if (c.word == "keydown")
            runtime_.keyPressed(static_cast<eng::KeyCode>(code));
        else
            runtime_.keyReleased(static_cast<eng::KeyCode>(code));
        return ok();
    }

    // A controller's button pressed and let go, through the controller's own path.
    std::string pad(const Command& c) {
        std::optional<eng::PadButton> b =
            c.args.size() == 1 ? eng::padButtonForName(c.args[0]) : std::nullopt;
        if (!b) return error("pad needs one button: a, b, start, up, down, left, right or shoulder");
        // Both halves go out within one command, with no frame stepped between them.
        pad_.button(*b, true);
        pad_.button(*b, false);
        return ok();
    }

    // Opens a game as its tile on the game select does, without the transition.
    std::string open(const Command& c) {
        long long index = -1;
        if (c.args.size() != 1 || !parseWhole(c.args[0], 0, gameCount() - 1, index))
            return error("open needs a game index 0 to " + std::to_string(gameCount() - 1));
        const int game = static_cast<int>(index);
        // Kept so that both failures below can put the index back; after an error the globals
        // still name the game from before.
        const int before = g_ePlayType;
        g_ePlayType = game;
        eng::Scene* scene = createGameScene(game);
        if (!scene) {
            g_ePlayType = before;
            return error(std::string("the game ") + gameRow(game).name + " is not in this build");
        }
        auto* director = eng::Director::getInstance();
        director->replaceScene(scene);
        runtime_.step(1); // the change takes effect at the next frame
        // Something else that changed the scene in that frame would leave the shown game and the index
        // apart: say so rather than answer ok.
        if (director->getRunningScene() != scene) {
            g_ePlayType = before;
            return error(std::string("the game ") + gameRow(game).name +
                         " did not open: another scene took over");
        }
        return ok();
    }

    // One move, in the running game's own text, as its buttons or keys would make it.
    std::string play(const std::string& move) {
        if (move.empty()) return error("play needs a move");
        // During a change the running scene is the transition itself, so the move is refused until
        // enough frames have been stepped.
        if (dynamic_cast<eng::TransitionScene*>(eng::Director::getInstance()->getRunningScene()))
            return error("a scene change is under way");
        CLevelFrame* level = CLevelFrame::running();
        if (!level) return error("no game is running");
        // A move the game does not take is still an `ok` answer, with `taken` false. `over` and
        // `score` are read after the move.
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
        // While a transition runs, the scene coming in is described, and `transition` tells the
        // script that it is not yet settled.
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

    // These are the application's own globals, whereas `launch` works out its view and start from
    // the director.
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

    // Finding nothing is not an error: the answer is ok with an empty `nodes` list.
    std::string find(const std::string& name) {
        if (name.empty()) return error("find needs a name");
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        if (!scene) return error("no running scene");
        if (auto* t = dynamic_cast<eng::TransitionScene*>(scene)) scene = t->getInScene();
        driver::Json j;
        j.beginObject().field("ok", true).key("nodes").beginArray();
        findAll(j, scene, name);
        j.endArray().endObject();
        return j.str();
    }

    // Walks depth first, a parent before its children and the scene itself included. The name must
    // match exactly, and every node that bears it is listed.
    static void findAll(driver::Json& j, eng::Node* n, const std::string& name) {
        if (n->getName() == name) driver::writeNode(j, n, false);
        for (eng::Node* c : n->getChildren()) findAll(j, c, name);
    }

    std::string store() {
        driver::Json j;
        j.beginObject().field("ok", true).key("store").beginObject();
        for (auto& [k, v] : eng::UserDefault::getInstance().entries()) {
            j.key(k.c_str());
            // Whatever is not a bool is read as an int; std::get would throw on a value of a third
            // type.
            if (std::holds_alternative<bool>(v))
                j.value(std::get<bool>(v));
            else
                j.value(std::get<int>(v));
        }
        j.endObject().endObject();
        return j.str();
    }

    std::string set(const Command& c) {
        if (c.args.size() != 2) return error("set needs KEY VALUE");
        const std::string& k = c.args[0];
        const std::string& v = c.args[1];
        auto& store = eng::UserDefault::getInstance();
        bool saved = false;
        long long n = 0;
        if (v == "true" || v == "false")
            saved = store.setBoolForKey(k, v == "true");
        else if (parseWhole(v, INT32_MIN, INT32_MAX, n) && v.find_first_of(".eE") == std::string::npos)
            saved = store.setIntegerForKey(k, static_cast<int>(n));
        else
            return error("value must be an int or true/false");
        // The answer is about the disk: a value kept only in memory is not a success.
        return saved ? ok() : error("not saved: the store cannot be written (the value is kept in memory)");
    }

    // Listing does not empty the record: the same calls come back each time until `host clear`.
    std::string host(const Command& c) {
        if (c.rest == "clear") {
            host_.clear();
            return ok();
        }
        if (!c.args.empty()) return error("host takes nothing or clear");
        driver::Json j;
        j.beginObject().field("ok", true).key("calls").beginArray();
        for (auto& call : host_.calls()) {
            j.beginObject()
                .field("class", call.classPath)
                .field("method", call.method)
                .field("sig", call.signature);
            j.key("args").beginArray();
            // Strings are listed before numbers, since the call holds them in separate lists.
            for (auto& s : call.args.strings) j.value(s);
            for (auto v : call.args.longs) j.value(static_cast<long long>(v));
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
        // The join keeps the captured references valid and makes `found` readable without a lock.
        // The command loop waits here, so no frame is stepped meanwhile.
        t.join();
        return found ? ok() : error("the application has no " + native);
    }

    // The order of these members matters: `host_` is built first and destroyed last, so it records
    // calls made while the runtime starts or goes away, and `pad_` refers to `runtime_` and must
    // come after it.
    RecordingHost host_;
    eng::Runtime runtime_;
    eng::GamePad pad_{runtime_};
    bool quit_ = false;
};

} // namespace

// Returns 0 even when commands failed; failures show only in the answers. The options are copied
// because the store path may be replaced.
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
        // The block destroys the driver, and the runtime with it, before the temporary store is
        // removed below.
        Driver driver(o);
        std::string line;
        while (!driver.quit() && std::getline(std::cin, line)) {
            // getline leaves the carriage return of a CRLF line, which would otherwise stay at the
            // end of the command's text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string answer = driver.handle(line);
            std::fwrite(answer.data(), 1, answer.size(), stdout);
            std::fputc('\n', stdout);
            // Standard output is buffered when it goes to a pipe; without the flush, a script
            // waiting for this answer before its next command would wait for ever.
            std::fflush(stdout);
        }
    }
    if (!tempStore.empty()) {
        std::error_code ignored;
        // The overload with an error code does not throw, and a store file that was never written
        // is no error.
        std::filesystem::remove(tempStore, ignored);
    }
    return 0;
}

} // namespace tg
