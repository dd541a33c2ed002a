#pragma once
// The endless treasure of the 33-offer week (ViewId EndlessTreasure2): six consecutive offers on six
// anchors, the current one first; a seventh anchor is where the next offer comes in from. Only the
// current offer can be taken: a free one at the tap, a paid one through the store (PaySource
// Endless), granted when the store's success for this view's purchase arrives while it is shown.
// Each grant goes through EndlessTreasureMgr::GrantOffer (once per offer). The window then moves
// on by one with input blocked: the taken offer shrinks away, the others move up one anchor and the
// next offer slides in from the seventh; near the chain's end only the awards rise.
// Templates: views/ui_endless_treasure2.json, widgets/ui_endless_treasure2_node.json,
// widgets/ui_endless_treasure2_node_award.json.
#include <vector>

#include "engine/tween/Tween.h"
#include "platform/IapProduct.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewController.h"
#include "src/events/progress/UIEndlessTreasureViewBase.h"
#include "src/player/items/ItemId.h"
#include "src/ui/widgets/UICoinDisplays.h"

class ComponentRegistry;

class UIEndlessTreasure2NodeAwardBinder : public RootBinder<UIEndlessTreasure2NodeAwardBinder> {
 public:
  engine::UIImage* entity_img() { return binder_.Get<engine::UIImage>("entity_img"); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>("count_tmpu"); }
};

class UIEndlessTreasure2NodeAward : public UIEndlessTreasure2NodeAwardBinder {
 public:
  void SetAward(const PropConfig& award);
  // Timed items as a duration, others "x{0}".
  static std::string AmountText(const PropConfig& award);
};

class UIEndlessTreasure2NodeBinder : public RootBinder<UIEndlessTreasure2NodeBinder> {
 public:
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::UIImage* unlock_bg_img() { return binder_.Get<engine::UIImage>("unlock_bg_img"); }
  engine::RectTransform* awards_rect() { return binder_.Get<engine::RectTransform>("awards_rect"); }
  engine::GameObject* pay_btn() { return binder_.Object("pay_btn"); }
  engine::RichText* pay_tmpu() { return binder_.Get<engine::RichText>("pay_btn/pay_tmpu"); }
  engine::RichText* free_tmpu() { return binder_.Get<engine::RichText>("pay_btn/free_tmpu"); }
  engine::GameObject* lock_go() { return binder_.Object("lock_go"); }
  engine::GameObject* complete_go() { return binder_.Object("complete_go"); }
};

class UIEndlessTreasure2Node : public UIEndlessTreasure2NodeBinder {
 public:
  void Init();
  void SetOffer(int index);
  void RefreshState();
  // The claim on this node from `t`: the button shrinks away and the taken mark bounces in. Returns
  // the time the next step starts at.
  float PlayClaimed(engine::Sequence& seq, float t);
  // The lock shrinks away from `t` and stays at scale 0.
  void PlayUnlock(engine::Sequence& seq, float t);
  int index() const { return index_; }
  const std::vector<engine::Ref<UIEndlessTreasure2NodeAward>>& awards() const { return awards_; }
  // Where award i of n sits in the grid (columns by count, scaled to fit), and its scale.
  static glm::vec2 AwardPosition(int i, int n, glm::vec2 awardSize, float* scale);

 private:
  int index_ = -1;
  glm::vec2 awardSize_{140.f, 140.f};
  std::vector<engine::Ref<UIEndlessTreasure2NodeAward>> awards_;
};

class UIEndlessTreasure2View : public UIEndlessTreasureViewBase {
 public:
  UIEndlessTreasure2View() : UIEndlessTreasureViewBase(kTimeLeft) {}
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "bg_close_go/main_rect";
  static constexpr const char* kTitle = "bg_close_go/main_rect/tittle/tittle_tmpu";
  static constexpr const char* kDesc = "bg_close_go/main_rect/tittle/desc_tmpu";
  static constexpr const char* kTimeLeft = "bg_close_go/main_rect/time_left/time_left_tmpu";
  static constexpr const char* kClose = "bg_close_go/main_rect/close_btn";
  static constexpr const char* kAwards = "bg_close_go/main_rect/awards_rect";
  static constexpr const char* kFly = "show_awards_rect";
  static constexpr int kAnchors = 7;
  static std::vector<std::string> Paths();

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void Rebuild();
  void OnNodeTap(int index);
  // The store's success for a purchase this view started.
  void ClaimCurrent(IapProductId product, int seller);
  void ClaimAt(int index);
  const std::vector<engine::Ref<UIEndlessTreasure2Node>>& nodes() const { return nodes_; }
  // The offer coming in from the seventh anchor while the window moves on, else null.
  UIEndlessTreasure2Node* incoming() const { return incoming_.GetAlive(); }
  glm::vec2 Anchor(int i);
  // The claim's animation while it plays, else null.
  engine::Sequence* motion() const { return IsMoving() ? sequence_.get() : nullptr; }

 protected:
  void OnCleanup() override;

 private:
  UIEndlessTreasure2Node* TakeNode();
  void Release(UIEndlessTreasure2Node* node);
  void HookTap(UIEndlessTreasure2Node* node, int index);
  void AdvanceNodes(engine::Sequence& seq);
  void PlayFinalClaim(engine::Sequence& seq, int position);
  void FlyAwards(UIEndlessTreasure2Node* node, engine::Sequence& seq, float start);
  void EndMotion() override;

  std::vector<engine::Ref<UIEndlessTreasure2Node>> nodes_, pool_;
  engine::Ref<UIEndlessTreasure2Node> claimed_, incoming_;
  std::vector<engine::Ref<engine::GameObject>> flying_;
  int shownStage_ = 0;
};

class EndlessTreasure2ViewController : public ViewController<UIEndlessTreasure2View> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterEndlessTreasure2View(ComponentRegistry& registry);
