/*
 * Turns SDL controller events into key presses and releases on the runtime. Button events are
 * mapped to a PadButton and go straight to button(), while axis events first pass through axis(),
 * which turns analogue travel into the same down and up calls. Both routes end in button(), where
 * the PadButton becomes a key code. The object remembers which directions and triggers are held,
 * because SDL reports positions for an axis and the keys need only the changes. start() must
 * succeed before SDL delivers controller events through this subsystem.
 */
#include "engine/platform/GamePad.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Runtime.h"

namespace eng {

namespace {

constexpr std::array<std::pair<std::string_view, PadButton>, 8> kNames = {{
    {"a", PadButton::A},
    {"b", PadButton::B},
    {"start", PadButton::Start},
    {"up", PadButton::Up},
    {"down", PadButton::Down},
    {"left", PadButton::Left},
    {"right", PadButton::Right},
    {"shoulder", PadButton::Shoulder},
}};

// Both shoulder buttons fold into one PadButton, which is why button() has to count them. Sticks
// pressed in, guide and other unmapped buttons give nullopt and are dropped by the caller.
std::optional<PadButton> padButtonForSdl(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::Shoulder;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<PadButton> padButtonForName(std::string_view name) {
    // The match is exact and case-sensitive, so "A" finds nothing.
    for (const auto& [n, b] : kNames)
        if (n == name) return b;
    return std::nullopt;
}

KeyCode keyForPadButton(PadButton button) {
    switch (button) {
    case PadButton::A: return KeyCode::KEY_ENTER;
    case PadButton::B: return KeyCode::KEY_BACK;
    case PadButton::Start: return KeyCode::KEY_PAUSE;
    case PadButton::Up: return KeyCode::KEY_UP_ARROW;
    case PadButton::Down: return KeyCode::KEY_DOWN_ARROW;
    case PadButton::Left: return KeyCode::KEY_LEFT_ARROW;
    case PadButton::Right: return KeyCode::KEY_RIGHT_ARROW;
    case PadButton::Shoulder: return KeyCode::KEY_SHIFT;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return KeyCode::KEY_NONE;
}

GamePad::GamePad(Runtime& runtime) : runtime_(runtime) {}

GamePad::~GamePad() {
    // Controllers are closed while their subsystem is still up; quitting it first would leave
    // these handles stale.
    for (void* c : open_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamePad::start() {
    // SDL counts subsystem starts, and the destructor gives back just one, so a repeated call must
    // not start it again.
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        ENG_LOGW("gamepad", "no game controllers: %s", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

void GamePad::button(PadButton b, bool down) {
    if (b == PadButton::Shoulder) {
        // Two shoulders held and one let go: Shift is still held.
        shoulders_ = std::max(0, shoulders_ + (down ? 1 : -1));
        // Only the first hold and the last release reach the runtime. Left button down makes 1 and
        // presses Shift, right trigger down makes 2 and is silent, one up makes 1 and is silent,
        // the last up makes 0 and releases.
        if (down ? shoulders_ != 1 : shoulders_ != 0) return;
    }
    if (down)
        runtime_.keyPressed(keyForPadButton(b));
    else
        runtime_.keyReleased(keyForPadButton(b));
}

void GamePad::axis(int a, float v) {
    auto set = [this](int k, PadButton b, bool push) {
        const bool held = stick_[k];
        const bool now = push;
        // Axis events arrive for every small movement; without this check each would repeat the
        // key.
        if (held == now) return;
        stick_[k] = now;
        button(b, now);
    };
    auto hysteresis = [](bool held, float toward) {
        // Between the two thresholds the state stays as it was, so a stick resting near one of
        // them doesn't chatter: 0.6 presses, 0.4 still holds, 0.25 releases.
        return held ? toward > kStickRelease : toward > kStickPress;
    };
    // Each direction sees the travel toward itself. At v = -0.8 Left gets 0.8 and Right gets -0.8,
    // so a flick across the centre releases one arrow and presses the other.
    if (a == SDL_CONTROLLER_AXIS_LEFTX) {
        set(0, PadButton::Left, hysteresis(stick_[0], -v));
        set(1, PadButton::Right, hysteresis(stick_[1], v));
    } else if (a == SDL_CONTROLLER_AXIS_LEFTY) { // SDL's y grows downward
        set(2, PadButton::Up, hysteresis(stick_[2], -v));
        set(3, PadButton::Down, hysteresis(stick_[3], v));
    } else if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // A trigger is a shoulder that travels: past half way it holds Shift.
        const int k = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1;
        const bool now = v > kStickPress;
        // Only a change counts, so each trigger adds at most one to shoulders_.
        if (now != triggers_[k]) {
            triggers_[k] = now;
            button(PadButton::Shoulder, now);
        }
    }
}

void GamePad::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is a device index, as SDL_GameControllerOpen expects; on removal
        // it is an instance id.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            open_.push_back(c);
            ENG_LOGI("gamepad", "controller \"%s\" plugged in", SDL_GameControllerName(c));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            auto* c = static_cast<SDL_GameController*>(*it);
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) continue;
            SDL_GameControllerClose(c);
            open_.erase(it);
            // Leaves the loop at once, since erase has invalidated the iterator.
            break;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (std::optional<PadButton> b = padButtonForSdl(e.cbutton.button))
            button(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    // Scales full travel to 1.0: a value of 16384 gives just over 0.5 and presses, 16383 just
    // under and does not.
    case SDL_CONTROLLERAXISMOTION: axis(e.caxis.axis, static_cast<float>(e.caxis.value) / 32767.0f); break;
    default: break;
    }
}

} // namespace eng
