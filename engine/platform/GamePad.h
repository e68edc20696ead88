#pragma once
// Game controllers (SDL's game controller API): plugged in or out at any time, their buttons become the
// keys a keyboard player presses, so every screen and game hears one kind of input. The d-pad and the left
// stick are the arrows, A is Enter, B is back, Start is pause, a shoulder button or trigger is Shift.
// Without a controller nothing changes. The driver's `pad` command takes the same path as a real button.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/events/Event.h"

union SDL_Event;

namespace eng {

class Runtime;

enum class PadButton { A, B, Start, Up, Down, Left, Right, Shoulder };

// "a", "b", "start", "up", "down", "left", "right", "shoulder"; nothing for anything else.
std::optional<PadButton> padButtonForName(std::string_view name);
KeyCode keyForPadButton(PadButton button);

class GamePad {
public:
    // A stick pushed past this share of its travel presses its arrow; back under the lower share, releases.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

    explicit GamePad(Runtime& runtime);
    ~GamePad();
    GamePad(const GamePad&) = delete;
    GamePad& operator=(const GamePad&) = delete;

    // Starts SDL's controller subsystem: controllers already plugged in and those plugged in later arrive
    // as events. False (and a log line) when the platform has none.
    bool start();
    // A controller event (others are ignored).
    void handleEvent(const SDL_Event& event);
    // One button down or up: the key it stands for is pressed or released.
    void button(PadButton button, bool down);
    int controllers() const { return static_cast<int>(open_.size()); }

private:
    void axis(int axis, float value);

    Runtime& runtime_;
    bool started_ = false;
    std::vector<void*> open_; // SDL_GameController*
    bool stick_[4] = {};      // left, right, up, down held by the stick
    bool triggers_[2] = {};   // left and right trigger past half way
    int shoulders_ = 0;       // shoulder buttons and triggers held (any of them is Shift)
};

} // namespace eng
