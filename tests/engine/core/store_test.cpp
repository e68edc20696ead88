/*
 * Checks that UserDefault keeps boolean and integer values in a text file through restarts, failed
 * saves, damaged files, links, several writers and killed processes. Most tests point the shared
 * store at a path in a fresh temporary folder, write through the setters, then call setFilePath
 * with the same path again, which drops what is in memory and loads from disk as a new start
 * would. Separate UserDefault objects stand for further copies of the program, and forked children
 * for real second processes. Captured log lines are counted as well, because one problem must be
 * reported once and a good file not at all.
 */
#include "engine/core/UserDefault.h"

#include "CoreTestSupport.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/SceneFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using coretest::LogCapture;
using coretest::readBytes;
using coretest::TempDir;
using coretest::writeBytes;
using eng::UserDefault;
namespace fs = std::filesystem;

// This one instance outlives each test, values and save count included. A test must therefore call
// setFilePath with its own path before it uses the store.
UserDefault& store() { return UserDefault::getInstance(); }

// The whole format in small: a header with the version, one "type key value" line per entry, and a
// closing "end" line with its line end. Cases further down cut this text short at chosen places.
const std::string kGoodStore = "tengames-store 1\nbool key_sound_bg false\nint score_6 120\nend\n";
const std::string& kGood = kGoodStore;

// A final line end adds no empty line: "a\nb\n" gives two entries. The line count in the reload
// test depends on this.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Directory iteration has no fixed order, so the names are sorted to be comparable with a literal
// list. Links and folders are listed too, which lets a test notice any stray temporary or kept
// file.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StoreTest, MissingFileGivesDefaultsWithoutComplaint) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    store().setFilePath(path);

    EXPECT_EQ(store().getFilePath(), path);
    // The defaults asked for are true and 99999, so a store that answered with false or 0 for an
    // unknown key would be caught.
    EXPECT_TRUE(store().getBoolForKey("key_sound_bg", true));
    EXPECT_EQ(store().getIntegerForKey("score_2", 99999), 99999);
    EXPECT_TRUE(store().entries().empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(fs::exists(path)) << "reading alone must not create the file";
}

TEST(StoreTest, ValuesSurviveAReloadWhateverTheKey) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    store().setFilePath(path);

    // The keys hold characters that the line format itself uses: a space would split a key, a line
    // end would split the entry, and "%41" would come back as "A" if its percent sign were not
    // escaped. The key with a NUL needs its length given, since a plain literal would end at the
    // NUL. The two extreme integers check the full range; the lowest is written as a subtraction
    // because 2147483648 does not fit an int.
    const std::vector<std::pair<std::string, UserDefault::Value>> written = {
        {"key_sound_bg", false},
        {"key_sound_other", true},
        {"score_7_3", 120},
        {"score_0", -2147483647 - 1},
        {"score_1", 2147483647},
        {"a=b", 1},
        {"tab\there", 2},
        {"new\nline", 3},
        {"two words", true},
        {"100%", 4},
        {"%41", 5},
        {"caf\xc3\xa9", 6},
        {std::string("nul\0in", 6), 7},
    };
    for (const auto& [key, value] : written) {
        if (std::holds_alternative<bool>(value))
            store().setBoolForKey(key, std::get<bool>(value));
        else
            store().setIntegerForKey(key, std::get<int>(value));
    }

    const std::vector<std::string> lines = linesOf(readBytes(path));
    // Thirteen keys plus header and end make 15 lines. A key whose line end was written raw would
    // make it 16.
    ASSERT_EQ(lines.size(), written.size() + 2) << "one line per key between header and end";
    EXPECT_EQ(lines.front(), "tengames-store 1");
    EXPECT_EQ(lines.back(), "end");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "int score_7_3 120"), lines.end());

    // Loading the same path again makes the entries below come from the file, not from the memory
    // that the setters filled.
    store().setFilePath(path);
    auto expected = written;
    // The entries come back ordered by key, so the expected list is sorted before the two are
    // compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(store().entries(), expected);
    EXPECT_TRUE(log.lines().empty());
}

TEST(StoreTest, KeyStoredAsTheOtherTypeReadsAsTheDefault) {
    TempDir dir;
    store().setFilePath(dir.file("store.txt"));
    store().setBoolForKey("flag", true);
    store().setIntegerForKey("count", 1);

    // A conversion would give 1 for the flag and true for the count. The defaults 42 and false
    // differ from both, so they show that no conversion takes place.
    EXPECT_EQ(store().getIntegerForKey("flag", 42), 42);
    EXPECT_FALSE(store().getBoolForKey("count", false));

    store().setIntegerForKey("flag", 7); // a key may change type
    EXPECT_EQ(store().getIntegerForKey("flag", 0), 7);
    EXPECT_TRUE(store().getBoolForKey("flag", true));
}

TEST(StoreTest, EmptyKeyIsRefused) {
    TempDir dir;
    LogCapture log;
    store().setFilePath(dir.file("store.txt"));
    // A refused key leaves neither an entry nor a value behind, and the caller learns of it
    // through a single log line.
    store().setIntegerForKey("", 5);

    EXPECT_EQ(store().getIntegerForKey("", 0), 0);
    EXPECT_TRUE(store().entries().empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(StoreTest, ClearForgetsInMemoryAndOnDisk) {
    TempDir dir;
    const std::string path = dir.file("store.txt");
    store().setFilePath(path);
    store().setIntegerForKey("score_6", 50);
    store().clear();
    EXPECT_TRUE(store().entries().empty());

    // The check above saw just the memory. This load would bring the 50 back if clear had left it
    // in the file.
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 0);
}

TEST(StoreTest, AFailedSaveIsReportedOnceRetriedAndNeverAnsweredAsSuccess) {
    TempDir dir;
    LogCapture log;
    const std::string folder = dir.file("later");
    const std::string path = folder + "/store.txt";
    // The folder "later" does not exist yet, so no file can be created in it. The store must not
    // create the folder either: the listing below stays empty.
    store().setFilePath(path);
    EXPECT_FALSE(store().setIntegerForKey("score_6", 10));
    EXPECT_FALSE(store().setIntegerForKey("score_6", 20));
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 20) << "the game goes on in memory";
    EXPECT_FALSE(store().isSaved());
    ASSERT_EQ(log.lines().size(), 1u) << "said once";
    EXPECT_NE(log.lines()[0].message.find("not being saved"), std::string::npos) << log.lines()[0].message;
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{});

    // The folder appears: the same value again still writes, because the disk copy is behind.
    fs::create_directory(folder);
    // Memory already holds 20, so a setter that skipped equal values would return true with
    // nothing on disk. The skip is allowed only while the file is up to date.
    EXPECT_TRUE(store().setIntegerForKey("score_6", 20));
    EXPECT_TRUE(store().isSaved());
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 20);

    // And a stale store is saved at the next chance without any write (leaving a game).
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::remove);
    // With all owner rights gone from the folder, no new file can be made in it and the save
    // fails. Where it succeeds all the same, there is no stale store to test and the rest is left
    // out.
    const bool canStillWrite = store().setIntegerForKey("score_1", 5); // root writes anyway
    // The rights must be back before saveIfStale, which needs the folder to write the value that
    // so far lives in memory.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    if (!canStillWrite) {
        EXPECT_TRUE(store().saveIfStale());
        store().setFilePath(path);
        EXPECT_EQ(store().getIntegerForKey("score_1", 0), 5);
    }
}

// The web front end copies the store into the browser's database whenever this count grows.
TEST(StoreTest, SaveCountGrowsOncePerSaveThatReachedTheDisk) {
    TempDir dir;
    store().setFilePath(dir.file("store.txt"));
    // The count belongs to the shared instance and may already have grown in earlier tests, so the
    // checks are relative to this start.
    const uint64_t start = store().saveCount();
    store().setIntegerForKey("score_2", 1);
    EXPECT_EQ(store().saveCount(), start + 1);
    {
        // Writes made while the batch lives change memory at once but are saved together when it
        // is destroyed at the end of the block. Three writes with three different values thus
        // raise the count by one, from start + 1 to start + 2.
        UserDefault::Batch batch;
        for (int n = 2; n <= 4; ++n) store().setIntegerForKey("score_2", n);
        EXPECT_EQ(store().saveCount(), start + 1) << "nothing saved before the batch closes";
    }
    EXPECT_EQ(store().saveCount(), start + 2) << "one save for the whole batch";

    // The folder "missing" does not exist, so the save must fail. The count also carries on across
    // the change of path instead of starting again.
    store().setFilePath(dir.file("missing/store.txt"));
    EXPECT_FALSE(store().setIntegerForKey("score_2", 5));
    EXPECT_EQ(store().saveCount(), start + 2) << "a failed save is no save";
}

TEST(StoreTest, ASymlinkedStoreIsWrittenThroughToItsTarget) {
    TempDir dir;
    const std::string target = dir.file("real.txt");
    const std::string link = dir.file("store.txt");
    writeBytes(target, kGoodStore);
    // The link's target is relative, so it has to be resolved against the folder of the link, not
    // the working directory. Renaming a new file onto the link's own path would replace the link,
    // which is why the store must find the target first.
    fs::create_symlink("real.txt", link);
    store().setFilePath(link);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 120);
    EXPECT_TRUE(store().setIntegerForKey("score_6", 130));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_NE(readBytes(target).find("int score_6 130"), std::string::npos);
}

// Links to links, a broken file behind a link, a killed writer's temporary beside the real file: the links
// stay links and everything happens to the file at the end of them.
TEST(StoreTest, AChainOfLinksIsFollowedToTheFileForEverything) {
    TempDir dir;
    LogCapture log;
    fs::create_directory(dir.file("real"));
    const std::string target = dir.file("real/store.txt");
    const std::string link = dir.file("store.txt");
    // The chain runs from store.txt to middle to real/store.txt. Following just one link would end
    // at middle and turn it into a file.
    fs::create_symlink("real/store.txt", dir.file("middle"));
    fs::create_symlink("middle", link);
    // Without a line end and an "end" line the last number may have lost digits, so score_6 is not
    // taken from this file.
    const std::string cut = "tengames-store 1\nint score_6 1";
    writeBytes(target, cut);
    writeBytes(target + ".tmp-999999999", "cut"); // no such process

    store().setFilePath(link);
    // The damaged file is put aside during the load itself, before any value is set, and its name
    // is built from the target's path and not from the link's.
    EXPECT_EQ(readBytes(target + ".broken-1"), cut) << "kept aside beside the file";
    EXPECT_FALSE(fs::exists(target + ".tmp-999999999"));
    EXPECT_TRUE(store().setIntegerForKey("score_6", 140));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dir.file("middle"))) << "no link along the chain becomes a file";
    EXPECT_EQ(readBytes(target), "tengames-store 1\nint score_6 140\nend\n");
    // The one line is about the broken file; following links and removing the dead writer's
    // temporary are not reported.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(StoreTest, OnlyTheNewestFewBrokenFilesAreKept) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    // Every load moves the damaged file aside and leaves a good one at the path, which the next
    // round overwrites with new damage.
    for (int n = 1; n <= 7; ++n) {
        writeBytes(path, "tengames-store 1\nbroken " + std::to_string(n));
        store().setFilePath(path);
    }
    std::vector<std::string> kept;
    // The header with its line end is 17 characters long, so the cut leaves "broken 3" and the
    // like. Comparing contents shows which five survive, rounds 3 to 7, without fixing how the
    // kept files are numbered.
    for (const auto& name : filesIn(dir.path()))
        if (name.find(".broken-") != std::string::npos) kept.push_back(readBytes(dir.file(name)).substr(17));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"broken 3", "broken 4", "broken 5", "broken 6", "broken 7"}));
    bool said = false;
    for (const auto& line : log.lines()) said |= line.message.find("newest") != std::string::npos;
    EXPECT_TRUE(said) << "the removal of the oldest is logged";
}

TEST(StoreTest, DefaultPathIsInThePerUserDataFolder) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned. After
    // that the pointer serves only to tell an unset variable from one that was set, even to an
    // empty text.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // The path is taken first and the environment put back before the checks, so a failed check
    // cannot leave later tests with the changed variable.
    const std::string path = UserDefault::defaultFilePath();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    EXPECT_EQ(path.rfind(dir.path(), 0), 0u) << path;
    EXPECT_EQ(fs::path(path).filename(), "store.txt");
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path())) << "the folder is created";
}

// What the test puts at the store's path: a regular file with the case's bytes, a named pipe, or a
// directory.
enum class Shape { Bytes, Fifo, Folder };

enum class Fate {
    KeptAside, // the store's own broken file: moved to "<path>.broken-1" byte for byte, a good one written
    LeftAlone, // not the store's file: never moved or replaced, the scores kept in memory
};

// The shape stands last with a default, so rows for regular files can leave it out; the bytes are
// not used for the other shapes.
struct BadFileCase {
    const char* name;
    std::string bytes;
    std::string read; // what the store holds after loading, "key=value" joined by spaces
    Fate fate;
    Shape shape = Shape::Bytes;
};

// Entries come in key order, so the text is stable, for example "key_sound_bg=false score_2=60".
// Booleans are spelled out, which keeps true apart from the integer 1. An empty store gives an
// empty text.
std::string describe(const std::vector<std::pair<std::string, UserDefault::Value>>& entries) {
    std::string out;
    for (const auto& [k, v] : entries) {
        out += (out.empty() ? "" : " ") + k + "=";
        out += std::holds_alternative<bool>(v) ? (std::get<bool>(v) ? "true" : "false")
                                               : std::to_string(std::get<int>(v));
    }
    return out;
}

// A stray link to another program's file: that file is read as nothing, never moved or written, and the
// game goes on in memory.
TEST(StoreTest, ALinkToAFileThatIsNotAStoreLeavesThatFileAlone) {
    TempDir dir;
    LogCapture log;
    const std::string other = dir.file("passwd");
    const std::string text =
        "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n";
    writeBytes(other, text);
    const std::string link = dir.file("store.txt");
    fs::create_symlink(other, link);

    store().setFilePath(link);
    EXPECT_TRUE(store().entries().empty());
    // The setter returns false because nothing reached the disk, while the value counts in memory.
    // The later saveIfStale must not write either: the file behind the link is still not a store.
    EXPECT_FALSE(store().setIntegerForKey("score_6", 500));
    EXPECT_FALSE(store().saveIfStale());
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 500);
    EXPECT_EQ(readBytes(other), text);
    EXPECT_TRUE(fs::is_symlink(link));
    // The folder holds just the two names it began with, so no kept copy and no temporary was put
    // beside the other file.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"passwd", "store.txt"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].message.find("not a tengames store"), std::string::npos)
        << log.lines()[0].message;
    EXPECT_NE(log.lines()[0].message.find(other), std::string::npos) << "names the file the link points at";
}

// Root may write any file; a file without write permission is still the player's wish to keep it.
TEST(StoreTest, AReadOnlyStoreIsReadAndNeverReplaced) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    writeBytes(path, kGoodStore);
    // Replacing a file by a rename needs rights on the folder, not on the file, so the missing
    // write bits would not stop such a save by themselves. The store has to look at them before it
    // writes.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 120);
    EXPECT_FALSE(store().setIntegerForKey("score_6", 130));
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 130);
    EXPECT_EQ(readBytes(path), kGoodStore);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].message.find("read-only"), std::string::npos) << log.lines()[0].message;

    // Nothing is set again here: the 130 refused earlier is still held in memory, and saveIfStale
    // brings it to the file.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(store().saveIfStale()) << "saved again once it may be written";
    EXPECT_NE(readBytes(path).find("int score_6 130"), std::string::npos);
}

// Writing any file fails while it lives, as on a full disk (root is not exempt from a file size limit).
class FullDisk {
public:
    // Lowers the process's file size limit to zero. A write past the limit raises SIGXFSZ, which
    // ends the process by default; with the signal ignored, the write fails with an error instead.
    // The signal must therefore be ignored before the limit drops.
    FullDisk() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Just the soft limit changes. The hard limit keeps its value, so the destructor may raise
        // the soft one again without special rights.
        rlimit none = old_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    // Undone in reverse order: the limit goes back up first, so the signal cannot strike while its
    // old handler is in place. The limit holds for the whole process, so a test must write its own
    // files outside this object's life.
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(StoreTest, ABrokenStoreOnAFullDiskStaysWhereItIsAndItsGoodLinesStay) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    // The line "hello" makes the file broken, but header, end and both score lines are whole, so
    // the two scores can still be read.
    const std::string broken = "tengames-store 1\nint score_6 120\nhello\nint score_9 40\nend\n";
    writeBytes(path, broken);
    {
        FullDisk full;
        store().setFilePath(path);
        EXPECT_EQ(describe(store().entries()), "score_6=120 score_9=40");
        EXPECT_FALSE(store().isSaved());
        EXPECT_FALSE(store().setIntegerForKey("score_1", 7));
        // The reload also drops score_1, which was refused above and lived in memory alone, so the
        // entries are again just the two from the file.
        store().setFilePath(path); // a second start on the full disk finds the same
        EXPECT_EQ(describe(store().entries()), "score_6=120 score_9=40");
    }
    EXPECT_EQ(readBytes(path), broken) << "not moved before a good one is written";
    EXPECT_FALSE(fs::exists(path + ".broken-1"));
    // The two loads give the two messages. The failed write in between adds none, since the first
    // message already covers it.
    ASSERT_EQ(log.lines().size(), 2u) << "one message a start";
    EXPECT_NE(log.lines()[0].message.find("stays where it is"), std::string::npos) << log.lines()[0].message;

    // Space again: the next save writes the good lines and only then keeps the broken file aside.
    log.reset();
    EXPECT_TRUE(store().setIntegerForKey("score_1", 7));
    EXPECT_EQ(readBytes(path + ".broken-1"), broken);
    store().setFilePath(path);
    EXPECT_EQ(describe(store().entries()), "score_1=7 score_6=120 score_9=40");
}

// Two copies of the program on one file: each save lays what its copy changed over the file as it is.
TEST(StoreTest, TwoCopiesOnOneFileKeepEachOthersWrites) {
    TempDir dir;
    const std::string path = dir.file("store.txt");
    writeBytes(path, "tengames-store 1\nint score_6 100\nend\n");
    // Both load the score 100 and keep their own memory, so each knows nothing of the other's
    // writes until it saves.
    UserDefault menu, game; // one sits on the menu, the other plays
    menu.setFilePath(path);
    game.setFilePath(path);

    EXPECT_TRUE(game.setIntegerForKey("score_6", 500));
    // The menu still holds the old score of 100. Writing out all of its memory would undo the
    // game's 500, so the save may change just the key that the menu itself set.
    EXPECT_TRUE(menu.setBoolForKey("key_sound_bg", false));
    EXPECT_EQ(menu.getIntegerForKey("score_6", 0), 500) << "the other copy's value is taken on a save";
    // The same in the other direction: the game has not seen key_sound_bg, yet its save must leave
    // that line in the file.
    EXPECT_TRUE(game.setIntegerForKey("score_2", 60));

    UserDefault later;
    later.setFilePath(path);
    EXPECT_EQ(describe(later.entries()), "key_sound_bg=false score_2=60 score_6=500");

    // A copy's own change of a value that nobody else touched stands, even downwards.
    EXPECT_TRUE(later.setIntegerForKey("score_6", 50));
    menu.setFilePath(path);
    EXPECT_EQ(menu.getIntegerForKey("score_6", 0), 50);
}

TEST(StoreTest, AKeyBothCopiesChangedIsSettledByTheMergePolicy) {
    using Value = UserDefault::Value;
    // Each row is one conflict: both copies start from fileWas, the other copy saves otherWrote,
    // then this copy writes thisWrote. In the second row both leave 100, one for 500 and one for
    // 300, and the policy keeps 500.
    struct Case {
        const char* name;
        bool policy; // "best_" keys keep the higher value
        const char* key;
        int fileWas, otherWrote, thisWrote, kept;
    };
    const Case cases[] = {
        {"no policy: this copy's value", false, "best_6", 100, 500, 300, 300},
        {"a best keeps the better one", true, "best_6", 100, 500, 300, 500},
        {"a better best of this copy wins", true, "best_6", 100, 200, 300, 300},
        {"not a best: this copy's value", true, "count", 100, 500, 300, 300},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.file("store.txt");
        UserDefault one, two;
        if (c.policy)
            one.setMergePolicy([](const std::string& key, const Value& mine, const Value& onDisk) {
                // The key is tested first, so the integers are taken out just for "best_" keys;
                // std::get would throw for a boolean. With 200 on disk and 300 here the comparison
                // fails and this copy's value stays.
                return key.rfind("best_", 0) == 0 && std::get<int>(onDisk) > std::get<int>(mine) ? onDisk
                                                                                                 : mine;
            });
        one.setFilePath(path);
        EXPECT_TRUE(one.setIntegerForKey(c.key, c.fileWas));
        // The second copy must load after the first has written, so that both know the same
        // earlier value. Its own write below then makes the key changed on both sides when the
        // first copy saves again.
        two.setFilePath(path);
        EXPECT_TRUE(two.setIntegerForKey(c.key, c.otherWrote));
        EXPECT_TRUE(one.setIntegerForKey(c.key, c.thisWrote));
        // The settled value must reach the memory of the copy that saved, not just the file, or it
        // would go on showing a value that lost.
        EXPECT_EQ(one.getIntegerForKey(c.key, 0), c.kept) << c.name;
        UserDefault reader;
        reader.setFilePath(path);
        EXPECT_EQ(reader.getIntegerForKey(c.key, 0), c.kept) << c.name;
    }
}

// Two processes save their own keys as fast as they can: under the lock, no save undoes another's.
TEST(StoreTest, TwoProcessesSavingAtOnceLoseNoUpdate) {
    TempDir dir;
    const std::string path = dir.file("store.txt");
    constexpr int kSaves = 150;
    std::vector<pid_t> children;
    for (const char* key : {"score_a", "score_b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child opens its own store and leaves through _exit, so it neither runs on into the
        // test runner nor cleans up what belongs to the parent, such as the temporary folder. Its
        // exit status is its only report.
        if (child == 0) {
            UserDefault copy;
            copy.setFilePath(path);
            bool ok = true;
            // The &= makes the call in every round, while && would stop saving after the first
            // failure.
            for (int i = 1; i <= kSaves; ++i) ok &= copy.setIntegerForKey(key, i);
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // Both children must have ended before the file is read. Checking WIFEXITED as well makes a
    // child killed by a signal count as a failure.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    UserDefault reader;
    reader.setFilePath(path);
    // A save that put back an older value of the other key, or dropped it, would leave less than
    // 150 or no line at all for a child that had already finished.
    EXPECT_EQ(describe(reader.entries()), "score_a=150 score_b=150");
}

class BadStoreFileTest : public ::testing::TestWithParam<BadFileCase> {};

// Three endings follow the shared checks. Something that is not a regular file and a file that is
// not a store stay untouched, with values in memory only; a damaged store is put aside and
// replaced by a good file.
TEST_P(BadStoreFileTest, ReadsWhatCanBeReadKeepsTheOriginalAndLogsOnce) {
    const BadFileCase& c = GetParam();
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    const std::string aside = path + ".broken-1";
    if (c.shape == Shape::Fifo)
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else if (c.shape == Shape::Folder)
        fs::create_directory(path);
    else
        writeBytes(path, c.bytes);

    store().setFilePath(path); // a FIFO must not block here

    EXPECT_EQ(describe(store().entries()), c.read);
    // A copy taken right after the load, so the message checks below still speak of that one line
    // whatever is logged later.
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].message.find(path), std::string::npos) << lines[0].message;
    EXPECT_LT(lines[0].message.size(), 400u) << "a message, not a dump";
    if (c.shape != Shape::Bytes) {
        // Never read, moved or replaced; the game goes on in memory and says the scores are not saved.
        EXPECT_NE(lines[0].message.find("not a regular file"), std::string::npos) << lines[0].message;
        EXPECT_FALSE(store().setIntegerForKey("score_6", 30));
        EXPECT_EQ(store().getIntegerForKey("score_6", 0), 30);
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"store.txt"});
        // For the pipe both sides are true and for the folder both are false, so either one must
        // still be what it was.
        EXPECT_EQ(c.shape == Shape::Fifo, fs::is_fifo(path));
        return;
    }
    if (c.fate == Fate::LeftAlone) {
        EXPECT_NE(lines[0].message.find("not a tengames store"), std::string::npos) << lines[0].message;
        EXPECT_FALSE(store().setIntegerForKey("score_6", 30));
        EXPECT_EQ(store().getIntegerForKey("score_6", 0), 30) << "the game goes on in memory";
        EXPECT_EQ(readBytes(path), c.bytes) << "left byte for byte";
        EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"store.txt"});
        EXPECT_EQ(log.lines().size(), 1u) << "said once";
        // Once the file is gone, the scores reach the disk again.
        fs::remove(path);
        // With the foreign file gone, the path is free and the next write creates a store there.
        // The reload then finds 31 and nothing that the other file held.
        EXPECT_TRUE(store().setIntegerForKey("score_6", 31));
        store().setFilePath(path);
        EXPECT_EQ(describe(store().entries()), "score_6=31");
        return;
    }
    EXPECT_EQ(lines[0].level, eng::LogLevel::Warn);
    // The aside file exists before anything is set: the load alone writes a good file and keeps
    // the damaged one.
    EXPECT_EQ(readBytes(aside), c.bytes) << "kept byte for byte";
    EXPECT_NE(lines[0].message.find(aside), std::string::npos) << lines[0].message;
    // The next start finds what was read plus what was written since, in a good file.
    store().setIntegerForKey("score_9", 30);
    log.reset();
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_9", 0), 30);
    // The new entry is expected last, so the keys a row reads must sort before "score_9". For
    // "garbage_line" the text is "score_6=120 score_9=30".
    EXPECT_EQ(describe(store().entries()), c.read + (c.read.empty() ? "" : " ") + "score_9=30");
    EXPECT_TRUE(log.lines().empty()) << "the new file is good";
}

// The rows mark the line between salvage and refusal. A file cut short gives nothing, even if
// whole lines stand in it: "cut_mid_line" ends in "score_6 12", which looks like a number but has
// lost a digit. With header and end in place, bad lines are skipped and the good ones read. A
// repeated key keeps its first value, and 2147483648 is one above the largest int. A header of
// another version, or one not followed by a line end, makes it a foreign file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStoreFileTest,
    ::testing::Values(
        // Without the first line it is some other program's file, whatever else it holds.
        BadFileCase{"garbage_bytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff junk", 15), "", Fate::LeftAlone},
        BadFileCase{"empty", "", "", Fate::LeftAlone},
        BadFileCase{"passwd", "root:x:0:0:root:/root:/bin/bash\n", "", Fate::LeftAlone},
        BadFileCase{"wrong_version", "tengames-store 2\nint score_6 120\nend\n", "", Fate::LeftAlone},
        BadFileCase{"no_header", "int score_6 120\nend\n", "", Fate::LeftAlone},
        BadFileCase{"header_without_line_end", "tengames-store 1 end\n", "", Fate::LeftAlone},
        BadFileCase{"newline_flood", std::string(3 * 1024 * 1024, '\n'), "", Fate::LeftAlone},
        BadFileCase{"cut_mid_line", kGood.substr(0, kGood.find("120") + 2), "", Fate::KeptAside},
        BadFileCase{"cut_before_end", kGood.substr(0, kGood.find("end")), "", Fate::KeptAside},
        BadFileCase{"no_final_newline", kGood.substr(0, kGood.size() - 1), "", Fate::KeptAside},
        BadFileCase{"huge", "tengames-store 1\n" + std::string(2 * 1024 * 1024, 'x') + "\nend\n", "",
                    Fate::KeptAside},
        // One bad line no longer costs every score: the good lines are read.
        BadFileCase{"garbage_line", "tengames-store 1\nint score_6 120\nhello\nend\n", "score_6=120",
                    Fate::KeptAside},
        BadFileCase{"bad_line_flood",
                    "tengames-store 1\nint score_6 120\n" + std::string(500000, '\n') + "end\n",
                    "score_6=120", Fate::KeptAside},
        BadFileCase{"unknown_type", "tengames-store 1\nfloat speed 1.5\nint score_1 3\nend\n", "score_1=3",
                    Fate::KeptAside},
        BadFileCase{"bad_bool", "tengames-store 1\nbool key_sound_bg yes\nend\n", "", Fate::KeptAside},
        BadFileCase{"plus_sign", "tengames-store 1\nint score_0 +5\nint score_6 120\nend\n", "score_6=120",
                    Fate::KeptAside},
        BadFileCase{"int_too_big", "tengames-store 1\nint score_6 2147483648\nend\n", "", Fate::KeptAside},
        BadFileCase{"raw_space_in_key", "tengames-store 1\nint a b 1\nend\n", "", Fate::KeptAside},
        BadFileCase{"bad_escape", "tengames-store 1\nint a%4 1\nend\n", "", Fate::KeptAside},
        BadFileCase{"repeated_key", "tengames-store 1\nint score_6 1\nint score_6 2\nend\n", "score_6=1",
                    Fate::KeptAside},
        BadFileCase{"fifo", "", "", Fate::LeftAlone, Shape::Fifo},
        BadFileCase{"folder", "", "", Fate::LeftAlone, Shape::Folder}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreTest, CrlfLineEndsAreAGoodFile) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    // The carriage return must not count as part of the header, the value or the end line, or the
    // file would be refused or put aside.
    writeBytes(path, "tengames-store 1\r\nint score_6 1\r\nend\r\n");
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_6", 0), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST(StoreTest, LaterBrokenFileDoesNotOverwriteAnEarlierKeptOne) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    writeBytes(path, "tengames-store 1\nfirst");
    store().setFilePath(path);
    // By now a good file stands at the path, since the first load wrote one. Overwriting it gives
    // the second load new damage, which must take the next free number.
    writeBytes(path, "tengames-store 1\nsecond");
    store().setFilePath(path);

    EXPECT_EQ(readBytes(path + ".broken-1"), "tengames-store 1\nfirst");
    EXPECT_EQ(readBytes(path + ".broken-2"), "tengames-store 1\nsecond");
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(StoreTest, WritesFromTwoThreadsAtOnceBothReachTheDisk) {
    TempDir dir;
    const std::string path = dir.file("store.txt");
    store().setFilePath(path);
    constexpr int kWrites = 200;
    // Both threads use the one shared store, unlike the test with two processes, so its memory and
    // its saves must both stand up to calls from two threads at once.
    auto writer = [](const char* key) {
        for (int i = 1; i <= kWrites; ++i) store().setIntegerForKey(key, i);
    };
    std::thread host(writer, "score_host");
    std::thread main(writer, "score_main");
    host.join();
    main.join();

    // The final values are read back from the file, so a save that left out the other thread's
    // latest value would show as less than 200.
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_host", 0), kWrites);
    EXPECT_EQ(store().getIntegerForKey("score_main", 0), kWrites);
}

// A child process saves in a tight loop and is killed at a random moment: whatever is on disk must be
// one complete save. The child writes k0..k3 = i in order, so a good file has k0 >= k1 >= k2 >= k3 >= k0 - 1.
TEST(StoreTest, WriterKilledAtAnyMomentLeavesOneCompleteSave) {
    TempDir dir;
    LogCapture log;
    const std::string path = dir.file("store.txt");
    // Listed in sorted order, so that the entry at an index belongs to the key at the same index
    // in the checks below.
    const std::vector<std::string> keys = {"k0", "k1", "k2", "k3"};
    // The fixed seed gives the same series of delays on every run; where a kill lands in the
    // child's work still varies.
    eng::Random delays(2024);

    for (int round = 0; round < 30; ++round) {
        // Every round goes back to zero, so values left by the previous child cannot pass for
        // saves of this one.
        store().setFilePath(path);
        for (const auto& key : keys) store().setIntegerForKey(key, 0);

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 1; ::getppid() == parent; ++i) { // stop should the test runner die
                for (const auto& key : keys) store().setIntegerForKey(key, i);
                // One byte after the first full pass tells the parent that all four keys are at
                // least 1. Without it, a kill could come before the child had saved anything.
                if (i == 1) {
                    const char byte = 1;
                    (void)!::write(ready[1], &byte, 1);
                }
            }
            ::_exit(0); // never back into the test runner
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own writing end, so a child that dies early ends the pipe and
        // read returns 0 instead of waiting forever.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child saved once";
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delays.uniformInt(0, 20000)));
        ::kill(child, SIGKILL);
        // Waiting makes sure that the child is gone, so nothing writes to the file any more when
        // it is loaded below.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        store().setFilePath(path);
        // The first log line is used in the message only when the check fails, and then there is
        // one.
        ASSERT_TRUE(log.lines().empty()) << "round " << round << ": " << log.lines()[0].message;
        const auto entries = store().entries();
        ASSERT_EQ(entries.size(), keys.size()) << "round " << round;
        std::vector<int> v;
        for (size_t k = 0; k < keys.size(); ++k) {
            ASSERT_EQ(entries[k].first, keys[k]);
            ASSERT_TRUE(std::holds_alternative<int>(entries[k].second));
            v.push_back(std::get<int>(entries[k].second));
        }
        EXPECT_GE(v[3], 1) << "round " << round;
        // If the child dies in pass 7 after saving k1, the file holds 7, 7, 6, 6: no value exceeds
        // the one before it, and none is more than one below k0. A mix of two saves could break
        // this.
        for (size_t k = 1; k < v.size(); ++k)
            EXPECT_TRUE(v[k] <= v[k - 1] && v[k] >= v[0] - 1)
                << "round " << round << " k" << k << "=" << v[k];
    }
    // The last round loaded the file after its kill, and loading removes temporaries of dead
    // writers, so none may be left from any round.
    for (const auto& name : filesIn(dir.path())) {
        EXPECT_EQ(name.find(".broken-"), std::string::npos) << name;
        EXPECT_EQ(name.find(".tmp-"), std::string::npos)
            << "a killed writer's temporary survived a start: " << name;
    }

    // Leftover temporaries of killed writers do not disturb the next save or load.
    store().setIntegerForKey("k0", -1);
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("k0", 0), -1);
    EXPECT_TRUE(log.lines().empty());
}

TEST(StoreTest, AFrameSavesItsWritesOnceWhenItEndsAndAKillAfterTheFrameKeepsThem) {
    TempDir dir;
    const std::string path = dir.file("store.txt");
    store().setFilePath(path);
    // This also gives the file an earlier value, so the 6 at the end cannot be mistaken for
    // something that was there before.
    store().setIntegerForKey("score_0", 1); // outside a frame: on the disk at once
    EXPECT_NE(readBytes(path).find("score_0 1"), std::string::npos);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // The child builds its own director and scene, because the end of a frame is what triggers
        // the save under test.
        coretest::resetDirectorWithPlainView();
        auto* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        // It starts as true, so a callback that never runs is reported as a failure too and not as
        // a write that waited.
        bool onDiskDuringTheFrame = true;
        scene->scheduleOnce(
            [&](float) {
                // Five writes within one callback, each with a new value. The file is read right
                // after them, still inside the frame, when it must not yet hold the 6.
                for (int best = 2; best <= 6; ++best) store().setIntegerForKey("score_0", best);
                onDiskDuringTheFrame = readBytes(path).find("score_0 6") != std::string::npos;
            },
            0, "cascade");
        eng::Director::getInstance()->step(1.0f / 60);
        eng::Director::getInstance()->step(1.0f / 60);
        // One letter carries the result: x if the file already had the value during the frame, k
        // if it did not and memory holds 6, m if memory holds something else.
        const char answer =
            onDiskDuringTheFrame ? 'x' : (store().getIntegerForKey("score_0", 0) == 6 ? 'k' : 'm');
        (void)!::write(ready[1], &answer, 1);
        ::pause(); // killed here, after the frame
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    // The answer comes after both steps, so the kill below lands when the frames are over. The
    // child just waits in pause then, and SIGKILL leaves it no chance to save on the way out.
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_NE(answer, 'x') << "the five writes waited for the end of the frame";
    EXPECT_EQ(answer, 'k') << "the value changed in memory at once";
    // The parent's memory still holds its own 1, so it has to load the file to see what the child
    // saved.
    store().setFilePath(path);
    EXPECT_EQ(store().getIntegerForKey("score_0", 0), 6) << "the killed process had saved the frame's writes";
}

} // namespace
