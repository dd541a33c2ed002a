/*
 * Collects SDL and injected events in a queue and turns them into one stable snapshot per frame.
 * OnSdlEvent translates most events into the same Inject calls that tests use, and these only
 * append to pending_. BeginFrame, run in the engine's Input phase, clears last frame's edges,
 * replays the queue in order and puts back what must wait for the next frame. The queries read
 * only that snapshot, so their answers don't change between two BeginFrame calls.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/Engine.h"

namespace engine {

// Digits, letters and function keys are consecutive in both enums, so an offset maps them: SDLK_F3
// lies 2 after SDLK_F1 and gives 0x1002. Keypad Enter shares Return, and the mobile back key
// shares Escape.
KeyCode KeyCodeFromSdl(int32_t k) {
  if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return KeyCode::Escape;
  if (k == SDLK_RETURN || k == SDLK_KP_ENTER) return KeyCode::Return;
  if (k == SDLK_BACKSPACE) return KeyCode::Backspace;
  if (k == SDLK_TAB) return KeyCode::Tab;
  if (k == SDLK_SPACE) return KeyCode::Space;
  if (k == SDLK_DELETE) return KeyCode::Delete;
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>('0' + (k - SDLK_0));
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>('a' + (k - SDLK_a));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    default: return KeyCode::None;
  }
}

Input::Input(Engine& engine) : engine_(engine) {
  sdlListener_ = engine_.onSdlEvent.Add([this](const SDL_Event& e) { OnSdlEvent(e); });
  system_ = engine_.AddSystem(FramePhase::Input, [this] { BeginFrame(); }, -1000);
}

// Both registered callbacks capture this, so they must be gone before the object is.
Input::~Input() {
  engine_.onSdlEvent.Remove(sdlListener_);
  engine_.RemoveSystem(system_);
}

Input& Input::Current() { return Engine::Current().Service<Input>(); }

void Input::OnSdlEvent(const SDL_Event& e) {
  int winH = engine_.window() ? engine_.window()->height() : 0;
  int winW = engine_.window() ? engine_.window()->width() : 0;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events. These copies are dropped here, or one finger
      // would show up as two pointers.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // SDL counts y from the top and the snapshot from the bottom: in a window 960 high, y = 100
      // becomes 860.
      InjectMouseMove({static_cast<float>(e.motion.x), static_cast<float>(winH - e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Buttons other than left and right all count as 2.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      // The position is queued ahead of the button, so the press or release lands where it
      // happened even if no motion event came before it.
      InjectMouseMove({static_cast<float>(e.button.x), static_cast<float>(winH - e.button.y)});
      InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      Pending p;
      p.kind = Pending::Scroll;
      p.pos = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
      pending_.push_back(std::move(p));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is not a new press.
      if (e.key.repeat) break;
      if (KeyCode k = KeyCodeFromSdl(e.key.keysym.sym); k != KeyCode::None) InjectKey(k, e.type == SDL_KEYDOWN);
      break;
    case SDL_TEXTINPUT:
      InjectText(e.text.text);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      // Finger coordinates run from 0 to 1 across the window. At 540x960, (0.5, 0.25) becomes
      // (270, 720) after the flip.
      InjectTouch(static_cast<int>(e.tfinger.fingerId), {e.tfinger.x * winW, (1.f - e.tfinger.y) * winH}, ph);
      break;
    }
    default:
      break;
  }
}

void Input::InjectScroll(glm::vec2 delta) {
  Pending p;
  p.kind = Pending::Scroll;
  p.pos = delta;
  pending_.push_back(p);
}

// Like the other Inject methods, this changes no visible state; the queries see the event after
// the next BeginFrame.
void Input::InjectMouseMove(glm::vec2 position) {
  Pending p;
  p.kind = Pending::MouseMove;
  p.pos = position;
  pending_.push_back(std::move(p));
}
void Input::InjectMouseButton(int button, bool down) {
  Pending p;
  p.kind = Pending::MouseButton;
  p.a = button;
  p.down = down;
  pending_.push_back(std::move(p));
}
void Input::InjectKey(KeyCode key, bool down) {
  Pending p;
  p.kind = Pending::Key;
  p.a = static_cast<int>(key);
  p.down = down;
  pending_.push_back(std::move(p));
}
void Input::InjectText(const std::string& utf8) {
  Pending p;
  p.kind = Pending::Text;
  p.text = utf8;
  pending_.push_back(std::move(p));
}
void Input::InjectTouch(int finger, glm::vec2 position, TouchPhase phase) {
  Pending p;
  p.kind = Pending::Touch;
  p.a = finger;
  p.pos = position;
  p.phase = phase;
  pending_.push_back(std::move(p));
}

void Input::BeginFrame() {
  // Edges, text and scroll belong to a single frame and start empty; held_ and mouseHeld_ carry
  // over, since they change only through events.
  downs_.clear();
  ups_.clear();
  text_.clear();
  scroll_ = {0, 0};
  for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
  // Remembers where the last frame ended, so Pointers can report the mouse movement of the whole
  // frame.
  mousePrev_ = mouse_;
  // Ended touches are dropped; the others become stationary until they move.
  std::vector<PointerState> kept;
  for (auto& t : touches_) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    t.phase = TouchPhase::Stationary;
    t.delta = {0, 0};
    t.down = t.up = false;
    kept.push_back(t);
  }
  touches_ = std::move(kept);

  std::vector<Pending> events = std::move(pending_);
  pending_.clear();
  // One edge a frame for the mouse and for each finger: what came after a press or a release (the
  // moves of a quick drag, the release of a quick tap) waits for the next frame, so the press is
  // seen where it happened and no release is lost, however long the frame took.
  bool mouseEdge = false;
  std::vector<int> touchEdges;
  std::vector<Pending> later;
  for (auto& p : events) {
    const bool mouseEvent = p.kind == Pending::MouseMove || p.kind == Pending::MouseButton;
    const bool touchWaits =
        p.kind == Pending::Touch && std::find(touchEdges.begin(), touchEdges.end(), p.a) != touchEdges.end();
    // A press, move and release that arrive together take two frames: the press now, the move and
    // release in the next. A second press after them would wait for a third. Each finger waits
    // separately, while keys, text and scroll never wait, so a quick key tap sets both its down
    // and up edge in one frame.
    if ((mouseEvent && mouseEdge) || touchWaits) {
      later.push_back(std::move(p));
      continue;
    }
    switch (p.kind) {
      case Pending::MouseMove:
        mouse_ = p.pos;
        mouseUsed_ = true;
        break;
      case Pending::MouseButton:
        if (p.a < 0 || p.a > 2) break;
        mouseUsed_ = true;
        // Only a real change of state counts as an edge, so a repeated press neither reports a new
        // one nor holds back later events.
        if (p.down != mouseHeld_[p.a]) mouseEdge = true;
        if (p.down && !mouseHeld_[p.a]) mouseDown_[p.a] = true;
        if (!p.down && mouseHeld_[p.a]) mouseUp_[p.a] = true;
        mouseHeld_[p.a] = p.down;
        break;
      case Pending::Key:
        if (p.down) {
          // held_ filters duplicates: a second down without an up gives no new edge, and neither
          // does an up for a key that isn't held.
          if (!held_.count(p.a)) downs_.insert(p.a);
          held_.insert(p.a);
        } else {
          if (held_.count(p.a)) ups_.insert(p.a);
          held_.erase(p.a);
        }
        break;
      case Pending::Text:
        text_ += p.text;
        break;
      case Pending::Scroll:
        scroll_ += p.pos;
        break;
      case Pending::Touch: {
        PointerState* t = nullptr;
        for (auto& s : touches_)
          if (s.id == p.a) t = &s;
        if (!t) {
          // Moves and releases of an unknown finger are ignored; only Began creates an entry.
          if (p.phase != TouchPhase::Began) break;
          // With multi-touch off, a further finger is refused while any touch is listed, even one
          // that ended this frame. It gets no entry, so its later events are ignored until it goes
          // down again.
          if (!multiTouchEnabled && !touches_.empty()) break;
          PointerState s;
          s.id = p.a;
          s.position = p.pos;
          touches_.push_back(s);
          t = &touches_.back();
        }
        // The delta has to be added before the position is overwritten. It sums all moves of the
        // frame: from x = 10 to 14 and then 20 gives 4 + 6 = 10. A new touch starts at its own
        // position and so adds 0.
        t->delta += p.pos - t->position;
        t->position = p.pos;
        if (p.phase == TouchPhase::Began) { t->down = true; t->pressed = true; t->phase = TouchPhase::Began; }
        else if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
          t->up = true;
          t->pressed = false;
          t->phase = p.phase;
        } else if (t->phase != TouchPhase::Began) {
          t->phase = TouchPhase::Moved;
        }
        // Began, Ended and Canceled close this finger for the frame; further events of it go to
        // later.
        if (p.phase != TouchPhase::Moved && p.phase != TouchPhase::Stationary) touchEdges.push_back(p.a);
        break;
      }
    }
  }
  // The postponed events keep their order and stand ahead of whatever is queued before the next
  // frame.
  pending_ = std::move(later);
}

const std::vector<PointerState>& Input::Pointers() const {
  std::vector<PointerState>& out = pointers_;
  out.clear();
  // The mouse is left out until its first move or button event, so a touch-only device never
  // reports one. From then on it is listed in each frame, even when idle.
  if (mouseUsed_) {
    PointerState m;
    m.id = -1;
    m.position = mouse_;
    m.delta = mouse_ - mousePrev_;
    m.pressed = mouseHeld_[0];
    m.down = mouseDown_[0];
    m.up = mouseUp_[0];
    m.phase = m.down ? TouchPhase::Began : m.up ? TouchPhase::Ended : (m.delta != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary);
    out.push_back(m);
  }
  for (auto& t : touches_) out.push_back(t);
  return out;
}

}  // namespace engine
