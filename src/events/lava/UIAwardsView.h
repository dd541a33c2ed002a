#pragma once
// The one popup that shows what the player just received (ViewId Awards): a title, the award tiles
// popping in one after another, a description and the hint "TapToClaim". It grants nothing: the
// caller books the items first, then opens it with the same list. A tap on the background closes it;
// the back key does not. Input is blocked while the tiles pop in.
//
//   UIMgr::Instance().OpenView<UIViews::Awards>({list});
//   UIMgr::Instance().OpenView<UIViews::Awards>({list, "SeasonLegacyTittle", "SeasonLegacyDesc"});
//   co_yield GameUtil::WaitViewClosed(ViewIds::Awards);
//
// An open while the popup is shown is queued by the controller and shown when the current one
// closes, within the same frame, so a flow waiting for the close waits for the last list.
//
// Template: assets/templates/views/ui_awards.json (the binder's paths below); the tiles are
// UI_PROP_QUAD_WIDGET instances under "awards_rect", made when a longer list than any before comes
// and kept for later opens.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"
#include "src/player/items/ItemViewParams.h"

class UIAwardsViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kTitle = "tittle_tmpu";
  static constexpr const char* kDesc = "desc_tmpu";
  static constexpr const char* kAwards = "awards_rect";
  static constexpr const char* kClose = "close_tmpu";
  // The well behind the tiles, fitted to the row.
  static constexpr const char* kAwardsBg = "awards_bg_img";
  // The panel, fitted around the texts that are shown.
  static constexpr const char* kMain = "main_rect";
  static std::vector<const char*> Paths() { return {kBg, kTitle, kDesc, kAwards, kClose, kAwardsBg, kMain}; }

  engine::GameObject* bg_close_go() { return BindObject(kBg); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>(kTitle); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>(kDesc); }
  engine::RectTransform* awards_rect() { return Bind<engine::RectTransform>(kAwards); }
  engine::RichText* close_tmpu() { return Bind<engine::RichText>(kClose); }
  engine::RectTransform* awards_bg_img() { return Bind<engine::RectTransform>(kAwardsBg); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>(kMain); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIAwardsView : public UIAwardsViewBinder {
 public:
  static constexpr float kItemScale = 1.3f;
  static constexpr float kItemInterval = 0.1f;
  static constexpr float kItemPop = 0.3f;
  static constexpr float kDescFade = 0.2f;
  // How far the well behind the tiles reaches past the popped row, both sides together.
  static constexpr float kWellMargin = 60.f;
  // The panel's reach past the row (a side without text) and past a text; the hint's gap below it.
  static constexpr float kRowMargin = 210.f;
  static constexpr float kTextMargin = 30.f;
  static constexpr float kHintGap = 50.f;

  void SetAwards(std::vector<PropConfig> awards, std::string titleKey, std::string descKey);

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnBackgroundTap();

  // True while the tiles pop in (input is blocked then).
  bool IsPoppingIn() const { return popIn_.IsRunning(); }
  const std::vector<PropConfig>& awards() const { return awards_; }
  // The tiles made so far (shown or hidden).
  const std::vector<engine::Ref<engine::RectTransform>>& tiles() const { return tiles_; }

 private:
  engine::Routine PopIn();
  // Makes tiles until there are `n`.
  void EnsureTiles(int n);
  // Shrinks the row when the popped tiles would be wider than its area.
  void FitRow(int n);
  // The panel reaches from below the description (or the row) to above the title (or the row),
  // and the hint sits under it.
  void FitPanel();

  std::vector<PropConfig> awards_;
  std::string titleKey_, descKey_;
  std::vector<engine::Ref<engine::RectTransform>> tiles_;
  engine::SequencePtr sequence_;
  FrameTaskRef popIn_;
  // The row's width in the template: the room the popped tiles may take.
  float rowRoom_ = 0.f;
};

class AwardsViewController : public ParamsViewController<UIAwardsView, UIViews::Awards> {
 public:
  void OnParams(const Params& params) override;
  // A list that arrives while one is shown waits for its close.
  bool TakeParamsWhileOpen(const Params& params) override;
  void OnClosed() override;
  size_t QueuedCount() const { return queue_.size(); }

 private:
  std::deque<Params> queue_;
};

void RegisterAwardsView(ComponentRegistry& registry);
