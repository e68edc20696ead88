#pragma once
// Groups of asset files that a front end may bring in after the start: the web page fetches each game's
// pictures and sounds when the game is first wanted. Where no front end fetches anything (the desktop,
// the driver, the tests) every pack is there.
//
// A screen that needs a pack asks for it with want(); the front end fetches it and answers arrived() or
// failed(). A failed pack is asked for again by the next want() (the page's retry); forget() says that
// nobody waits for it any more (the player gave up).

#include <functional>
#include <map>
#include <string>

namespace eng {

class AssetPacks {
public:
    enum class State { Missing, Fetching, Ready, Failed };
    // Called with a pack's name when it is wanted and not there.
    using Fetch = std::function<void(const std::string& pack)>;

    static AssetPacks& getInstance();

    // Null: every pack is there. Installing a fetcher forgets every state.
    void setFetcher(Fetch fetch);
    bool fetches() const { return static_cast<bool>(fetch_); }

    State state(const std::string& pack) const;
    bool isReady(const std::string& pack) const { return state(pack) == State::Ready; }
    // Asks for a pack; false when it is there already (nothing is asked).
    bool want(const std::string& pack);

    // The front end's answers.
    void arrived(const std::string& pack);
    void failed(const std::string& pack);
    void forget(const std::string& pack);

private:
    Fetch fetch_;
    std::map<std::string, State> states_;
};

} // namespace eng
