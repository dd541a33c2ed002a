#pragma once
// The rows of the collect activity's track, each made from its own template: UICollectActivityNode
// (UI_COLLECT_ACTIVITY_NODE), a stage's reward with its done and future marks, and
// UICollectActivityBigDot (UI_COLLECT_ACTIVITY_BIG_DOT), its stage dot. The award and the
// collected item they and the home page show are the shared widgets of
// src/ui/widgets/CollectActivityWidgets.h.
// Stage states of the track rows: 1 future, 2 current, 3 done.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "src/ui/widgets/CollectActivityWidgets.h"

namespace CollectStageState {
constexpr int Future = 1, Current = 2, Done = 3;
// The state of stage `index` while the activity stands at `stage`.
inline int Of(int index, int stage) { return index > stage ? Future : index == stage ? Current : Done; }
}  // namespace CollectStageState

class UICollectActivityNodeBinder : public RootBinder<UICollectActivityNodeBinder> {
 public:
  engine::RectTransform* award_pos_rect() { return binder_.Get<engine::RectTransform>("award_pos_rect"); }
  engine::GameObject* complete_go() { return binder_.Object("complete_go"); }
  engine::GameObject* lock_go() { return binder_.Object("lock_go"); }
};

class UICollectActivityNode : public UICollectActivityNodeBinder {
 public:
  void Init();
  void SetState(const PropConfig& reward, int state);
  UICollectActivityAward* award() const { return award_.GetAlive(); }

 private:
  engine::Ref<UICollectActivityAward> award_;
};

class UICollectActivityBigDotBinder : public RootBinder<UICollectActivityBigDotBinder> {
 public:
  engine::GameObject* light_go() { return binder_.Object("light_go"); }
  engine::RichText* stage_tmpu() { return binder_.Get<engine::RichText>("stage_tmpu"); }
};

class UICollectActivityBigDot : public UICollectActivityBigDotBinder {
 public:
  // Template fields: the dot of a future stage and of a reached one.
  std::shared_ptr<engine::Sprite> LockSp, UnlockSp;
  void Init();
  void SetState(int state, int stageNumber);
  engine::UIImage* image() const { return image_.GetAlive(); }

 private:
  engine::Ref<engine::UIImage> image_;
};

class ComponentRegistry;
void RegisterCollectActivityWidgets(ComponentRegistry& registry);
