#pragma once
// The small components on the board's overlay and box-extra templates: the lock chain over a box,
// the round box's counter, the switch box's timer and cover, the single box's progress bar, the
// ladybug, the world-space text they write to, and the slot collider the drag picks.
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/ui/TextMesh.h"

class ComponentRegistry;

// The root of a board model template (a box kind's shelf, a light, a bar segment).
class BoardModel : public engine::Component {
 public:
  BoardModel() { SetReceivesUpdates(false); }
};

// A text of the board's overlays, drawn in the 3D pass (sorted with its box by sorting order).
class WorldText : public engine::TextMesh {};

// One front slot of a box, as the drag's ray query finds it.
class GoodsSlotCollider : public engine::Component {
 public:
  GoodsSlotCollider() { SetReceivesUpdates(false); }
  int BoxSerial = 0;
  int Index = 0;
};

class LockBoxChain : public engine::Component {
 public:
  static constexpr const char* ShakeState = "An_suolian_doudong";
  static constexpr const char* BreakState = "An_suolian_xiaoshi";
  engine::Ref<engine::GameObject> ContentGo;
  engine::Ref<WorldText> CountTmp;
  engine::Ref<engine::GameObject> AdGo;
  std::vector<engine::Ref<engine::Transform>> ChainRoots;
  std::vector<engine::Ref<engine::Animator>> Chains;

  // Template fields by child path (the registry's setters fill them).
  std::string contentPath, countPath, adPath;
  std::vector<std::string> chainRootPaths;

  void Awake() override;
  void Init();
  void SetCount(int n);
  void ShowAdButton(bool on);
  void PlayShake();
  void PlayBreak();
};

class RoundBoxComp : public engine::Component {
 public:
  engine::Ref<engine::GameObject> RoundBoxCountGo;
  engine::Ref<WorldText> RoundBoxCountTmp;
  engine::Ref<engine::GameObject> RoundBoxCloseGo;
  engine::Ref<WorldText> RoundBoxSoldBoxTmp;
  std::string countGoPath, countTmpPath, closeGoPath, soldBoxTmpPath;

  void Awake() override;
  void ShowCount(bool on);
  void SetRounds(int n);
};

class SwitchBoxComp : public engine::Component {
 public:
  engine::Ref<engine::GameObject> CloseGo;
  engine::Ref<WorldText> TimeTmp;
  std::string closeGoPath, timeTmpPath;

  void Awake() override;
  void SetClosed(bool on);
  // Rewrites the text only when the shown whole seconds change.
  void SetTime(float seconds);

 private:
  int shownSeconds_ = -1;
};

class SingleBoxPro : public engine::Component {
 public:
  engine::Ref<engine::Transform> ProTrans;
  engine::Ref<engine::Transform> NodeTrans;
  glm::vec2 ProSize{1.f, 0.1f};
  engine::Ref<WorldText> CountTmp;
  // Segments made so far: (transform, sprite renderer or none); never destroyed.
  std::vector<std::pair<engine::Ref<engine::Transform>, engine::Ref<engine::SpriteRenderer>>> Segments;
  std::string proPath, nodePath, countPath;

  void Awake() override;
  void SetTilt(float degrees);
  void Show(int count, int total);
};

class GoodsLadyBug : public engine::Component {
 public:
  engine::Ref<engine::Transform> Root;
  engine::Ref<engine::Animator> Anim;
  std::vector<engine::Ref<engine::SpriteRenderer>> Renderers;
  // (material index in the renderer list, the renderer's sorting order in the template).
  std::vector<std::pair<int, int>> Mats;
  float Grey = 1.f;

  void Init();
  void Play(bool fly);
  void SetBrightness(float b);
};

// Registers the board's component classes with the template registry.
void RegisterBoxComponents(ComponentRegistry& registry);
