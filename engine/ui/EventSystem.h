#pragma once
// The event system: raycasts the canvases front to back at each pointer and delivers pointer down, up,
// click, enter, exit, initialise-drag, begin drag, drag, end drag and drop, with screen positions
// (window pixels, y up). A press captures its target per pointer (weak handles); moves and the release
// go to it. Unclaimed events bubble to the nearest parent with a handler. Mouse and touch are both
// pointers. It runs at the start of the Update phase.
#include <functional>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  glm::vec2 screenPosition{0};
  int sortKey = 0;  // higher is in front
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  enum class InputButton { Left, Right, Middle };
  int pointerId = -1;
  InputButton button = InputButton::Left;
  glm::vec2 position{0};
  glm::vec2 delta{0};
  glm::vec2 pressPosition{0};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  Ref<GameObject> pointerClick;
  std::vector<Ref<GameObject>> hovered;
  bool eligibleForClick = false;
  bool dragging = false;
  bool isPressed = false;  // between this pointer's press and release
  bool useDragThreshold = true;
  int clickCount = 0;
  float clickTime = 0.f;
  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta != glm::vec2(0); }
};

// Handler interfaces a component implements to receive events.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };

enum class EventKind { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Drop, Scroll };

namespace ExecuteEvents {
// Delivers to every active, enabled handler of that kind on `go` itself. True when one existed.
bool Execute(GameObject* go, PointerEventData& data, EventKind kind);
// Delivers to the first object from `go` up its parents that has a handler; gives that object.
GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, EventKind kind);
// The first object from `go` up that can handle the kind (no delivery).
GameObject* GetEventHandler(GameObject* go, EventKind kind);
bool CanHandle(GameObject* go, EventKind kind);
}  // namespace ExecuteEvents

class EventSystem {
 public:
  explicit EventSystem(class UISystem& ui);
  // The current engine's event system.
  static EventSystem& Current();

  int pixelDragThreshold = 10;
  bool enabled = true;

  // Every graphic under the screen point, front to back, across all canvases.
  void RaycastAll(glm::vec2 screenPoint, std::vector<RaycastResult>& out);
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& out) { RaycastAll(data.position, out); }
  // True when a pointer (the mouse when -1) is over an interface element.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // True when the point hits any interface element.
  bool IsPointOverUI(glm::vec2 screenPoint);

  // Runs one step of pointer processing from the Input service (the Update phase calls it).
  void Process();
  // Drives one pointer directly (tests and tools): position and whether it is held this step.
  void ProcessPointer(int pointerId, glm::vec2 position, bool pressed, bool releasedThisFrame = false,
                      bool pressedThisFrame = false);

  // The object the pointer currently presses, or empty.
  Ref<GameObject> pressedObject(int pointerId = -1) const;
  // The selected object (input fields take focus through it).
  Ref<GameObject> currentSelectedGameObject;
  void SetSelectedGameObject(GameObject* go);

 private:
  PointerEventData& DataFor(int id);
  void HandleEnterExit(PointerEventData& d, GameObject* newEnter);
  void Press(PointerEventData& d);
  void Release(PointerEventData& d);
  void DragStep(PointerEventData& d);
  UISystem& ui_;
  std::map<int, PointerEventData> pointers_;
  std::vector<RaycastResult> hits_;  // ProcessPointer's raycast, kept between calls
};

}  // namespace engine
