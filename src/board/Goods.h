#pragma once
// One item on the board: an entity in one slot of one box, with its marks (gift wrapping, hidden
// mark, gold coat, lock chain, ladybug). A plain pooled object (Pool<Goods>); its picture is a
// GoodsView borrowed from the board's view pool while the goods is drawn.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class Goods;
class GoodsLadyBug;
class GoodsView;

// While a goods holds one, eliminations elsewhere do not peel its gold coat. Pooled (Pool).
class GoldGuardToken {
 public:
  bool Cancelled = false;
  Goods* Owner = nullptr;
  void Dispose() {
    Cancelled = false;
    Owner = nullptr;
  }
};

class Goods {
 public:
  static constexpr const char* GiftViewName = "gift_red";

  std::string EntityName;
  bool IsGift = false;
  GoodsView* View = nullptr;
  engine::Transform* LiftParent = nullptr;
  engine::SequencePtr MainTween;
  engine::SequencePtr LadyBugTween;
  int CoverCount = 0;
  GoldGuardToken* GoldGuard = nullptr;
  float Brightness = 1.f;
  bool IsHidden = false;
  int GoldCoat = 0;
  bool HasLockChain = false;
  bool HasLadyBug = false;
  int Layer = -1;

  // ---- state (pushed to the view) ----
  void SetBrightness(float value);
  float GetBrightness() const { return Brightness; }
  void SetHidden(bool hidden);
  void SetGoldCoat(int level);
  int GetGoldCoat() const { return GoldCoat; }
  void SetLockChain(bool on);
  void SetLadyBug(bool on);
  void SetLayer(int layer);
  void SetEntityName(const std::string& name);
  bool IsCovered() const { return CoverCount > 0; }
  bool IsAnimating() const;
  bool HasView() const { return View != nullptr; }
  engine::Transform* GetViewParent() const;
  glm::vec3 GetCenterPosition() const;
  // The view's render-queue offset for a layer (110 when the goods is in no layer).
  static int RenderOrderOf(int layer) { return layer < 0 ? 110 : 100 - 10 * layer; }

  // ---- view ----
  // Throws std::invalid_argument for an empty entity name (the caller's fault).
  void CreateView(int layer, engine::Transform* parent);
  void ReleaseView();
  void Reparent(int layer, engine::Transform* parent);
  void SnapToParent();
  void RefreshHideSymbol();

  // ---- drag ----
  void Lift();
  void DragTo(glm::vec3 point);
  void Drop();
  void ReturnToAnchor();
  void SetHighlighted(bool on);

  // ---- animations (nothing without a view; the callback is not called then) ----
  void PlaySquash(std::function<void()> callback);
  void PlayEliminate(std::function<void()> callback);
  void PlayPop(float startTime, std::function<void()> callback = {});
  void PlayAppear();
  void PlayMoveToAnchor();
  void InsertFlyTween(const engine::SequencePtr& sequence, float time, int layer, engine::Transform* parent,
                      glm::vec3 target);
  engine::TweenPtr TweenMoveTo(int layer, engine::Transform* parent, glm::vec3 target, float duration,
                               engine::Ease ease);

  // ---- effects ----
  void PlayEliminateEffect();
  void LaunchCollectPickup();
  void PeelGold(const std::vector<Goods*>* eliminated, bool byProp);

  // ---- gold guard ----
  GoldGuardToken* AcquireGoldGuard();
  void ReleaseGoldGuard(GoldGuardToken* token);

  // ---- ladybug ----
  void AttachLadyBug(GoodsLadyBug* ladyBug, std::function<void()> callback);
  GoodsLadyBug* DetachLadyBug();

  // Back to the pool's blank state (Pool<Goods>::Release runs it).
  void Dispose();
  const std::string& ToString() const { return EntityName; }

 private:
  engine::Transform* ViewRoot() const;
  // Replaces MainTween by the sequence; MainTween clears itself when the sequence completes.
  void StartMain(const engine::SequencePtr& seq, std::function<void()> callback, bool resetScale);
  void StopMain();
  void PushStateToView();
};
