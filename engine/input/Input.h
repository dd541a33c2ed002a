#pragma once
// Per-frame input snapshot of one engine: mouse and touch become pointers, keys have edge queries.
// The Input service listens to the engine's SDL events and takes its snapshot in the Input phase, so
// "pressed this frame" is true for exactly one frame. Escape is the device back key.
// Tests inject pointer and key changes; they apply at the next Input phase like real events.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine {

class Engine;

enum class KeyCode : int32_t {
  None = 0,
  Escape = 27,  // the back key
  Return = 13,
  Backspace = 8,
  Tab = 9,
  Space = 32,
  Delete = 127,
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1 = 0x1000, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftArrow = 0x1100, RightArrow, UpArrow, DownArrow,
  LeftShift = 0x1200, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  PageUp = 0x1300, PageDown,
  Home = 0x1400, End,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer this frame. Positions are in window pixels, origin at the bottom-left.
struct PointerState {
  int id = -1;            // -1 mouse, else the touch finger id
  glm::vec2 position{0};
  glm::vec2 delta{0};
  bool pressed = false;   // held this frame
  bool down = false;      // went down this frame
  bool up = false;        // went up this frame
  TouchPhase phase = TouchPhase::Stationary;
};

class Input {
 public:
  explicit Input(Engine& engine);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // The current engine's input (made on first use).
  static Input& Current();

  // Keys
  bool GetKey(KeyCode k) const { return held_.count(static_cast<int32_t>(k)) != 0; }
  bool GetKeyDown(KeyCode k) const { return downs_.count(static_cast<int32_t>(k)) != 0; }
  bool GetKeyUp(KeyCode k) const { return ups_.count(static_cast<int32_t>(k)) != 0; }
  bool BackKeyDown() const { return GetKeyDown(KeyCode::Escape); }
  // Text typed this frame (UTF-8), for input fields.
  const std::string& inputString() const { return text_; }

  // Mouse (button 0 left, 1 right, 2 middle)
  glm::vec2 mousePosition() const { return mouse_; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
  glm::vec2 mouseScrollDelta() const { return scroll_; }

  // Touches this frame (ended touches stay for the frame they ended in).
  const std::vector<PointerState>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  bool multiTouchEnabled = false;  // when off, only the first finger counts
  // Every pointer this frame: the mouse (left button) when it moved or is used, then the touches.
  // The list is rebuilt into a kept buffer by each call (valid until the next call).
  const std::vector<PointerState>& Pointers() const;

  // Injection (tests, tools). Applied at the next Input phase in call order.
  void InjectMouseMove(glm::vec2 position);
  void InjectMouseButton(int button, bool down);
  void InjectKey(KeyCode key, bool down);
  void InjectText(const std::string& utf8);
  void InjectTouch(int finger, glm::vec2 position, TouchPhase phase);
  // A wheel turn (x, y notches) added to the next frame's mouseScrollDelta.
  void InjectScroll(glm::vec2 delta);

  // Takes the snapshot of the events gathered since the last one (run by the Input phase).
  void BeginFrame();

 private:
  struct Pending {
    enum Kind { MouseMove, MouseButton, Key, Text, Touch, Scroll } kind;
    glm::vec2 pos{0};
    int a = 0;
    bool down = false;
    std::string text;
    TouchPhase phase = TouchPhase::Began;
  };
  void OnSdlEvent(const SDL_Event& e);
  Engine& engine_;
  int sdlListener_ = 0;
  int system_ = 0;
  std::vector<Pending> pending_;
  std::unordered_set<int32_t> held_, downs_, ups_;
  std::string text_;
  glm::vec2 mouse_{0}, mousePrev_{0}, scroll_{0};
  bool mouseHeld_[3] = {false, false, false};
  bool mouseDown_[3] = {false, false, false};
  bool mouseUp_[3] = {false, false, false};
  bool mouseUsed_ = false;
  std::vector<PointerState> touches_;
  mutable std::vector<PointerState> pointers_;
};

// SDL key -> KeyCode (None when not mapped).
KeyCode KeyCodeFromSdl(int32_t sdlKey);

}  // namespace engine
