#pragma once
// The endless treasure of the 18-offer week (ViewId EndlessTreasure): three offers stacked as rows,
// the current one on top until the chain's last three, which stay in place. Only the current offer
// can be taken: a free one by its row's tap (the row sends OnBuyFreeEndlessTreasure), a paid one
// through the store (PaySource Endless), granted when the store's success for this view's purchase
// arrives while it is shown. Each grant goes through EndlessTreasureMgr::GrantOffer (once per
// offer); the awards rise from the row and the rows scroll up by one, a fourth row coming in below.
// Templates: views/ui_endless_treasure.json, widgets/ui_endless_treasure_node.json,
// widgets/ui_endless_treasure_award_node.json.
#include <optional>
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
class EndlessTreasureOffer;

class UIEndlessTreasureAwardNodeBinder : public RootBinder<UIEndlessTreasureAwardNodeBinder> {
 public:
  engine::UIImage* prop_img() { return binder_.Get<engine::UIImage>("prop_img"); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>("count_tmpu"); }
};

class UIEndlessTreasureAwardNode : public UIEndlessTreasureAwardNodeBinder {
 public:
  void SetAward(const PropConfig& award);
};

class UIEndlessTreasureNodeBinder : public RootBinder<UIEndlessTreasureNodeBinder> {
 public:
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
  engine::RectTransform* awards_rect() { return binder_.Get<engine::RectTransform>("awards_rect"); }
  engine::GameObject* pay_btn() { return binder_.Object("pay_btn"); }
  engine::RichText* price_tmpu() { return binder_.Get<engine::RichText>("pay_btn/price_tmpu"); }
  engine::RichText* free_tmpu() { return binder_.Get<engine::RichText>("pay_btn/free_tmpu"); }
  engine::GameObject* lock_go() { return binder_.Object("pay_btn/lock_go"); }
  engine::RectTransform* check_rect() { return binder_.Get<engine::RectTransform>("check_rect"); }
};

class UIEndlessTreasureNode : public UIEndlessTreasureNodeBinder {
 public:
  static constexpr float kAwardGap = 30.f;

  // The row backgrounds by offer index (0, 1, 2 mod 3), set on the template.
  std::string Bg1, Bg2, Bg3;

  void Init();
  void SetOffer(IapProductId product, int index, const std::vector<PropConfig>& awards, bool locked, bool notTaken);
  void SetAwards(const std::vector<PropConfig>& awards);
  void SetLocked(bool locked);
  void OnPayClick();
  // The store purchases of this row carry the view's seller id.
  void SetSeller(int seller) { seller_ = seller; }

  IapProductId product() const { return product_; }
  int index() const { return index_; }
  bool locked() const { return locked_; }
  const std::vector<engine::Ref<UIEndlessTreasureAwardNode>>& awards() const { return awards_; }
  // Where award i of n sits: one row centred on the awards area, `gap` apart.
  static float AwardX(int i, int n, float awardWidth);

 private:
  IapProductId product_ = IapProductId::None;
  int index_ = -1;
  int seller_ = 0;
  bool locked_ = false;
  glm::vec2 awardSize_{130.f, 150.f};
  engine::Ref<engine::RectTransform> payBtnRect_;
  std::vector<engine::Ref<UIEndlessTreasureAwardNode>> awards_;
};

class UIEndlessTreasureView : public UIEndlessTreasureViewBase {
 public:
  UIEndlessTreasureView() : UIEndlessTreasureViewBase(kTimeLeft) {}
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kTimeLeft = "time_left/time_left_tmpu";
  static constexpr const char* kClose = "close_btn";
  static constexpr const char* kTitle = "pic/tittle_tmpu";
  static constexpr const char* kDesc = "pic/desc_tmpu";
  static constexpr const char* kRows = "treasures_rect";
  static constexpr const char* kFly = "show_award_rect";
  static constexpr int kRowCount = 3;
  static constexpr float kRowGap = 13.f;
  static std::vector<std::string> Paths();

  // One row: its node and the offer it shows (index -1: none).
  struct TreasureSlot {
    engine::Ref<UIEndlessTreasureNode> node;
    const EndlessTreasureOffer* offer = nullptr;
    int index = -1;
  };

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  engine::Routine OpenAnimation() override;

  // The offer of row i of n: the window starts at the stage and stops at the chain's last n.
  static const EndlessTreasureOffer* GetWindowOffer(int row, int rows, int* index);
  void RefreshSlots();
  void ClaimByIndex(int index);
  // The store's success for a purchase this view started.
  void ClaimByProduct(IapProductId product, int seller);

  const std::vector<TreasureSlot>& rows() const { return rows_; }
  const TreasureSlot& spare() const { return spare_; }
  float RowY(int i) const { return -(rowSize_.y + kRowGap) * static_cast<float>(i) - rowSize_.y / 2.f; }

 protected:
  void OnCleanup() override;

 private:
  void BindSlot(TreasureSlot& slot, int row, bool locked, bool notTaken);
  void Claim(TreasureSlot& slot);
  void GrantAwards(TreasureSlot& slot);
  void FlyAward(int i, const PropConfig& award, engine::RectTransform* from);
  void AdvanceRows(int old);
  void Finish();
  void EndMotion() override;

  std::vector<TreasureSlot> rows_;
  TreasureSlot spare_;
  struct Flying {
    engine::Ref<UIEndlessTreasureAwardNode> node;
    engine::SequencePtr sequence;
  };
  std::vector<Flying> flying_;
  std::vector<engine::Ref<UIEndlessTreasureAwardNode>> pool_;
  glm::vec2 rowSize_{1000.f, 400.f};
};

class EndlessTreasureViewController : public ViewController<UIEndlessTreasureView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterEndlessTreasureView(ComponentRegistry& registry);
