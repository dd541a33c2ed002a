/*
 * Fills three reward popups with text and runs their buttons on one shared frame. UIChestInfoPopup
 * wires the background, close and continue taps to virtual methods, and the derived views change
 * what those taps do. The star chest's continue runs a frame task that closes the popup and opens
 * the level start, the level chest's continue acts as its close button, and the crown view closes
 * through CloseAndReturn. Fixed texts are written in OnRefresh, while the star chest reads its
 * counts in OnOpen.
 */
#include "src/events/lava/UIChestInfoViews.h"

#include <algorithm>
#include <utility>

#include "engine/core/Format.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/CrownLv.h"
#include "src/core/ids/view/LevelChest.h"
#include "src/core/ids/view/StarChest.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/records/LevelStart.h"

namespace {

// The handler holds a Ref and not the raw pointer, so a tap that arrives after the view is gone
// does nothing. A call through a pointer to a virtual method still reaches the override.
template <class View>
void OnClick(View* view, engine::GameObject* go, void (View::*fn)()) {
  if (!go) return;
  engine::Ref<View> self(view);
  ZEventListener::Get(go)->OnClick = [self, fn] {
    if (View* v = self.GetAlive()) (v->*fn)();
  };
}

}  // namespace

// ---------------------------------------------------------------- shared frame

void UIChestInfoPopup::OnInit() {
  // These name the base methods, yet on UICrownLvView the background tap runs its own Close and so
  // returns to the earlier view.
  OnClick<UIChestInfoPopup>(this, BindObject(kBg), &UIChestInfoPopup::Close);
  OnClick<UIChestInfoPopup>(this, BindObject(kClose), &UIChestInfoPopup::OnCloseButton);
  OnClick<UIChestInfoPopup>(this, BindObject(kContinue), &UIChestInfoPopup::OnContinue);
  BindObject(kMain);
  BindObject(kContinueText);
}

engine::Routine UIChestInfoPopup::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(Bind<engine::RectTransform>(kMain)); }
engine::Routine UIChestInfoPopup::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(Bind<engine::RectTransform>(kMain)); }

void UIChestInfoPopup::Close() { UIMgr::Instance().CloseView(Id()); }

// Plays the click and then calls the virtual Close. The background tap goes to Close directly and
// is therefore silent.
void UIChestInfoPopup::OnCloseButton() {
  GameUtil::PlayButtonClick();
  Close();
}

// ---------------------------------------------------------------- star chest

float UIStarChestView::BarFill(int stars, int target) {
  // A target of zero or less counts as full, which also avoids the division. 30 stars of 60 give a
  // share of 0.5 and a fill of 0.074 + 0.784 * 0.5 = 0.466; 70 of 60 are clamped to 1 and give
  // 0.858.
  const float share = target > 0 ? std::clamp(static_cast<float>(stars) / static_cast<float>(target), 0.f, 1.f) : 1.f;
  return kBarEmpty + kBarSpan * share;
}

void UIStarChestView::OnInit() {
  UIChestInfoPopup::OnInit();
  for (const char* p : Paths()) BindObject(p);
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>(kFestival));
}

void UIStarChestView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Text(kTitle), "StarChestTittle");
  lang.SetText(Text(kDesc), "StarChestDesc");
  lang.SetText(Text(kContinueText), "StarChestContinueBtn");
}

void UIStarChestView::OnOpen() {
  const int stars = UserDataMgr::shownStar(), target = UserDataMgr::GetStarBoxTarget();
  // The text is not clamped as the bar is: 70 stars of 60 read "70/60" beside a full bar.
  LanguageMgr::Instance().SetRawText(Text(kBarText), engine::FormatComposite("{0}/{1}", {stars, target}));
  if (engine::UIImage* bar = star_pro()) bar->SetFillAmount(BarFill(stars, target));
}

void UIStarChestView::OnContinue() {
  GameUtil::PlayButtonClick();
  // A second tap while the change of popup is under way still clicks but starts no second task.
  if (continue_.IsRunning()) return;
  const int level = PlayerDataStore::GetInt(PlayerDataKey::CurLevel);
  // With no normal level under the stored number there is nothing to continue to, so the button
  // just closes the popup.
  if (Port<LevelLookup>::Get().NormalLevelExists(level)) continue_ = FrameTask::Start(ContinueToLevel(level), false);
  else Close();
}

engine::Routine UIStarChestView::ContinueToLevel(int level) {
  UIMgr& mgr = UIMgr::Instance();
  // The mask stays up while one popup closes and the next opens.
  mgr.HoldMask = true;
  mgr.CloseView(ViewIds::StarChest);
  // The level start opens after the chest popup has closed, so the two are not shown together. A
  // new exit added to this routine must also clear HoldMask.
  co_yield GameUtil::WaitViewClosed(ViewIds::StarChest);
  GameUtil::OpenLevelStart(LevelStart::Normal(level));
  mgr.HoldMask = false;
}

// ---------------------------------------------------------------- level chest

void UILevelChestView::OnInit() {
  UIChestInfoPopup::OnInit();
  for (const char* p : Paths()) BindObject(p);
  GameUtil::AdjustPopupPanel(Bind<engine::RectTransform>(kFestival));
}

void UILevelChestView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Text(kTitle), "LevelChestTittle");
  // The translated text is a pattern that takes the level number, so it is formatted first and set
  // as raw text, not by key.
  lang.SetRawText(Text(kDesc), engine::FormatComposite(lang.GetText("LevelChestDesc"), {UserDataMgr::GetNextLevelChestLevel()}));
  lang.SetText(Text(kContinueText), "LevelChestContinueBtn");
}

// ---------------------------------------------------------------- crown levels

std::string UICrownLvView::TimePath(int stage) {
  // Stage 2 gives "main_rect/inner/stage_2/bubble/crown_2_time_tmpu". The result is a lookup path,
  // so its spelling has to match the template.
  const std::string k = std::to_string(stage);
  return "main_rect/inner/stage_" + k + "/bubble/crown_" + k + "_time_tmpu";
}

std::string UICrownLvView::StagePath(int stage) {
  const std::string k = std::to_string(stage);
  return "main_rect/inner/stage_" + k + "/corwn_" + k + "_stage_tmpu";
}

std::vector<std::string> UICrownLvView::Paths() {
  std::vector<std::string> out = {kBg, kMain, kTitle, kClose, kDesc, kContinue, kContinueText};
  for (int k = 1; k <= 3; ++k) {
    out.push_back(TimePath(k));
    out.push_back(StagePath(k));
  }
  return out;
}

void UICrownLvView::SetReturn(ViewId view, engine::Args args) {
  returnView_ = view;
  returnArgs_ = std::move(args);
}

void UICrownLvView::OnInit() {
  UIChestInfoPopup::OnInit();
  for (const std::string& p : Paths()) BindObject(p);
  const auto& bonus = levels::GameConst::CrownBonusSeconds();
  // Stages count from 1 and the bonus table from 0, so stage 1 reads bonus[0] and the table needs
  // three entries. A bonus of 10 reads "+10s"; it holds no translated words, so it is written here
  // and not in OnRefresh.
  for (int k = 1; k <= 3; ++k)
    LanguageMgr::Instance().SetRawText(Text(TimePath(k).c_str()),
                                       engine::FormatComposite("+{0}s", {bonus[static_cast<size_t>(k - 1)]}));
}

void UICrownLvView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Text(kTitle), "CrownLvTittle");
  lang.SetText(Text(kDesc), "CrownLvDesc");
  lang.SetText(Text(kContinueText), "ContinueButton");
  const std::string win = lang.GetText("CrownWinDesc");
  for (int k = 1; k <= 3; ++k) lang.SetRawText(Text(StagePath(k).c_str()), engine::FormatComposite("{0}\n{1}", {k, win}));
}

void UICrownLvView::OnCloseButton() {
  GameUtil::PlayButtonClick();
  CloseAndReturn();
}

// Shared end of the background tap, the close button and the continue button. OnOpen clears
// returning_, so the guard lasts for one showing.
void UICrownLvView::CloseAndReturn() {
  // Two controls in one frame return once.
  if (returning_) return;
  returning_ = true;
  UIMgr& mgr = UIMgr::Instance();
  mgr.CloseView(ViewIds::CrownLv);
  // Without a return view the popup simply closes.
  if (returnView_ == ViewIds::None) return;
  mgr.OpenView(returnView_, returnArgs_);
}

void CrownLvViewController::OnParams(const Params& params) {
  if (UICrownLvView* v = view()) v->SetReturn(params.returnView, params.returnArgs);
}

void RegisterChestInfoViews(ComponentRegistry& registry) {
  registry.Register<UIStarChestView>("UIStarChestView");
  registry.Register<UILevelChestView>("UILevelChestView");
  registry.Register<UICrownLvView>("UICrownLvView");
  ViewRegistry::Register<StarChestViewController>(ViewIds::StarChest);
  ViewRegistry::Register<LevelChestViewController>(ViewIds::LevelChest);
  ViewRegistry::Register<CrownLvViewController>(ViewIds::CrownLv);
}
