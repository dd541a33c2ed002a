/*
 * Runs the pause menu and the quit-level popup that follows it. Opening the menu pauses the level,
 * places the button column on the HUD's setting button and unfolds it; a toggle flips its stored
 * key and redraws the mute flags. The exit button hands over to a routine on the view root, which
 * closes the menu and then opens the quit popup. There the loss list is loaded before the hint
 * rotator is reset, as one of the hint conditions reads it, and the quit button steps through the
 * hints before it ends the level.
 */
#include "src/ui/level/popups/UIPauseViews.h"

#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/QuitLevel.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/LevelEntryPort.h"
#include "src/levels/LevelPlay.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/level/UIGameView.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// Any value other than 0 counts as on and becomes 0; 0 becomes 1.
void Toggle(K key) { PDS::SetInt(key, PDS::GetInt(key) == 0 ? 1 : 0); }

// The keys say what is switched off, so the flag is visible while music, sound or vibration is
// disabled.
void ShowFlag(engine::GameObject* flag, K key) {
  if (flag) flag->SetActive(PDS::GetInt(key) != 0);
}

engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

// The exit hand-over: the pause menu goes at once, the quit-level popup opens once it is gone; the
// dimming stays and no tap lands in between. Runs on the view root.
engine::Routine ExitToQuitLevel() {
  UIMgr& ui = UIMgr::Instance();
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->BlockInput();
  // The mask is held from before the menu closes until after the quit popup is opened, so the
  // dimming does not drop out between them.
  ui.HoldMask = true;
  ui.CloseViewImmediate(ViewIds::Pause);
  co_yield GameUtil::WaitViewClosed(ViewIds::Pause);
  UIMgr::Instance().OpenView<UIViews::QuitLevel>();
  UIMgr::Instance().HoldMask = false;
  // The root is looked up again because it may have gone during the wait. Without this call taps
  // would stay blocked.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
}

}  // namespace

// ---- pause ----

std::vector<BindPath> UIPauseViewBinder::AllPaths() {
  using B = BindKind;
  return {{kCloseGo, B::Image},   {kPos, B::Rect},         {kSetting, B::Image},  {kShake, B::Image},
          {kShakeFlag, B::Object}, {kSound, B::Image},     {kSoundFlag, B::Object}, {kMusic, B::Image},
          {kMusicFlag, B::Object}, {kExit, B::Image}};
}

void UIPauseView::OnInit() {
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  // Without vibration the button is hidden and also left out of the list, so the sound button
  // takes index 0 and no gap stays in the column.
  const bool vibrates = SDKInterface::CanVibrate();
  if (engine::GameObject* s = shake_btn()) s->SetActive(vibrates);
  std::vector<engine::GameObject*> order;
  if (vibrates) order.push_back(shake_btn());
  order.insert(order.end(), {sound_btn(), music_btn(), exit_btn()});
  for (engine::GameObject* go : order)
    if (engine::RectTransform* r = RectOf(go)) buttons_.emplace_back(r);
  OnClick(close_go(), this, &UIPauseView::OnCloseClick);
  // The menu's own setting button is placed over the HUD's one and closes the menu again.
  OnClick(setting_btn(), this, &UIPauseView::OnCloseClick);
  OnClick(exit_btn(), this, &UIPauseView::OnExitClick);
  OnClick(music_btn(), this, &UIPauseView::OnMusicClick);
  OnClick(sound_btn(), this, &UIPauseView::OnSoundClick);
  OnClick(shake_btn(), this, &UIPauseView::OnShakeClick);
}

void UIPauseView::RefreshFlags() {
  ShowFlag(music_mute_flag_go(), K::MuteMusic);
  ShowFlag(sound_mute_flag_go(), K::MuteSound);
  ShowFlag(shake_mute_flag_go(), K::DisableShake);
}

void UIPauseView::OnOpen() {
  RefreshFlags();
  Port<LevelPlay>::Get().SetPaused(true);
  PlaceOnSettingButton();
}

// The HUD and this popup may use different cameras, so the button's place goes from world to
// screen with the HUD's camera and from screen to local with this canvas's. If a part is missing
// or the conversion fails, pos_rect stays where it was.
void UIPauseView::PlaceOnSettingButton() {
  auto* hud = UIMgr::Instance().IsViewOpen(ViewIds::Game) ? UIMgr::Instance().GetView<UIGameView>(ViewIds::Game) : nullptr;
  engine::UIImage* button = hud ? hud->GetSettingButton() : nullptr;
  engine::Canvas* hudCanvas = hud ? hud->GetCanvas() : nullptr;
  engine::Canvas* canvas = GetCanvas();
  engine::UICamera* hudCamera = hudCanvas ? hudCanvas->worldCamera() : nullptr;
  engine::UICamera* camera = canvas ? canvas->worldCamera() : nullptr;
  engine::RectTransform* pos = pos_rect();
  if (!button || !hudCamera || !camera || !pos || !rect()) return;
  const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(hudCamera, button->transform().position());
  glm::vec2 local(0.f);
  if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect(), screen, camera, local))
    pos->SetAnchoredPosition(local);
}

engine::Routine UIPauseView::MoveButtons(bool out) {
  std::vector<engine::TweenPtr> tweens;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    engine::RectTransform* r = buttons_[i].GetAlive();
    if (!r) continue;
    // The button at index 0 travels 152 and the one at index 2 travels 152 + 2 * 144 = 440.
    const glm::vec2 up(0.f, ButtonHeight(static_cast<int>(i)));
    // The start point is set outright, so a run does not depend on where the last one left the
    // button.
    r->SetAnchoredPosition(out ? glm::vec2(0.f) : up);
    auto t = engine::AnchorPosTo(r, out ? up : glm::vec2(0.f), 0.3f);
    t->SetEase(out ? engine::Ease::OutSine : engine::Ease::InSine);
    tweens.push_back(t);
  }
  // The tweens already run side by side, so waiting for them in turn takes about 0.3 seconds in
  // all. A wait inside the loop above would move the buttons one after another.
  for (const engine::TweenPtr& t : tweens) co_yield engine::WaitForTween(t);
}

engine::Routine UIPauseView::OpenAnimation() { return MoveButtons(true); }
engine::Routine UIPauseView::CloseAnimation() { return MoveButtons(false); }

void UIPauseView::OnClose() { Port<LevelPlay>::Get().SetPaused(false); }

void UIPauseView::OnCloseClick() { UIMgr::Instance().CloseView(ViewIds::Pause); }

void UIPauseView::OnMusicClick() {
  GameUtil::PlayButtonClick();
  // The key is flipped before the sound manager is asked for its mute state. In SetMute, true
  // stands for music and false for sound.
  Toggle(K::MuteMusic);
  SoundMgr::Instance().SetMute(true, SoundMgr::Instance().IsMusicMuted());
  RefreshFlags();
}

void UIPauseView::OnSoundClick() {
  Toggle(K::MuteSound);
  SoundMgr::Instance().SetMute(false, SoundMgr::Instance().IsSoundMuted());
  RefreshFlags();
}

void UIPauseView::OnShakeClick() {
  GameUtil::PlayButtonClick();
  Toggle(K::DisableShake);
  RefreshFlags();
}

void UIPauseView::OnExitClick() {
  GameUtil::PlayButtonClick();
  // The routine closes this view and must go on after that, so it runs on the view root and not on
  // the view.
  RunOnViewRoot(ExitToQuitLevel());
}

// ---- quit level ----

std::vector<BindPath> UIQuitLevelViewBinder::AllPaths() {
  using B = BindKind;
  return {{kBgClose, B::Image},    {kMain, B::Image},         {kTitle, B::RichText},   {kClose, B::Image},
          {kCloseImg, B::Image},   {kInner, B::Image},        {kHeart, B::Rect},       {kHeartDesc, B::RichText},
          {kHeartImg, B::Image},   {kHeartLose, B::RichText}, {kLose, B::Rect},        {kLoseDesc, B::RichText},
          {kLoseContent, B::Rect}, {kCup, B::Rect},           {kCupDesc, B::RichText}, {kCupPos, B::Rect},
          {kQuit, B::Image},       {kQuitText, B::RichText}};
}

UIQuitLevelView::UIQuitLevelView() : rotator_(&LoseHintRotator::ScaleTransition) {}

void UIQuitLevelView::OnInit() {
  for (const BindPath& p : AllPaths()) BindObject(p.path);
  OnClick(bg_close_go(), this, &UIQuitLevelView::OnBackgroundClick);
  OnClick(close_btn(), this, &UIQuitLevelView::OnCloseClick);
  OnClick(quit_btn(), this, &UIQuitLevelView::OnQuitClick);
  // The hints are added in the order the player meets them. The life has no condition; the other
  // two are given as functions, because loseList_ is still empty here and is filled by OnOpen.
  rotator_.AddHint(heart_rect(), nullptr);
  rotator_.AddHint(lose_rect(), [this] { return !loseList_.empty(); });
  // The cup race's bar, and its warning while a lost level would reset the multiplier.
  if (engine::RectTransform* pos = cup_multiper_pos_rect())
    cupBar_ = Port<CupMultiplierSlot>::Get().PlaceBar(pos->gameObject(), 0.78f);
  rotator_.AddHint(cup_multiple_rect(), [] { return Port<CupMultiplierSlot>::Get().MultiplierAtRisk(); });
}

void UIQuitLevelView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "QuitLevelTittle");
  ShowLifeAtStake(heart_img(), heart_lose_tmpu(), desc_tmpu(), "QuitLevelDesc");
  lang.SetText(quit_tmpu(), "QuitLevelQuitBtn");
  lang.SetText(lose_desc_tmpu(), "ReviveLoseDesc");
  lang.SetText(cup_multiple_desc_tmpu(), "CupMultipleWhenFail");
}

void UIQuitLevelView::OnOpen() {
  LevelRevivePort& level = Port<LevelRevivePort>::Get();
  // Must be loaded before the Reset below, because the second hint's condition reads it.
  loseList_ = level.GetCollectShowList(false);
  Port<LevelPlay>::Get().SetPaused(true);
  const int d = static_cast<int>(level.Difficulty());
  difficulty_ = d;
  ApplyDifficulty(d, main_img(), close_img(), inner_img());
  if (engine::RichText* t = tittle_tmpu())
    t->SetText(UIUtil::FontTag(LanguageMgr::Instance().GetText("QuitLevelTittle"), DifficultyTitleMaterial(d)));
  ShowLoseRows(lose_content_rect(), loseNodes_, loseList_);
  Port<CupMultiplierSlot>::Get().ShowCurrent(cupBar_);
  ShowLifeAtStake(heart_img(), heart_lose_tmpu(), desc_tmpu(), "QuitLevelDesc");
  rotator_.Reset();
}

engine::Routine UIQuitLevelView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UIQuitLevelView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UIQuitLevelView::OnClose() { Port<LevelPlay>::Get().SetPaused(false); }

void UIQuitLevelView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::QuitLevel);
}

void UIQuitLevelView::OnBackgroundClick() { UIMgr::Instance().CloseView(ViewIds::QuitLevel); }

void UIQuitLevelView::OnQuitClick() {
  GameUtil::PlayButtonClick();
  // While Next finds another hint, the tap just shows it. With event progress to lose but no
  // multiplier at risk, the first tap shows the losses and the second ends the level.
  if (rotator_.Next()) return;
  if (AdStrategy::Instance().GetNode(kInterstitial)) SDKInterface::PlayInterstitial(kInterstitial);
  const LevelEntryPort* entry = &Port<LevelEntryPort>::Get();
  // The exit is tracked and the popup told to close before the level is ended.
  SDKInterface::TrackTA("level_exit", [entry](TaProperties& p) { entry->FillLevelExitParams(p); });
  UIMgr::Instance().CloseView(ViewIds::QuitLevel);
  Port<LevelRevivePort>::Get().EndLevel(std::nullopt);
}

void RegisterPauseViews(ComponentRegistry& registry) {
  registry.Register<UIPauseView>("UIPauseView");
  // This view derives from UIDifficultyPopup, so the difficulty fields are registered with it; the
  // pause menu does not.
  RegisterDifficultyFields(registry.Register<UIQuitLevelView>("UIQuitLevelView"));
  ViewRegistry::Register<PauseViewController>(ViewIds::Pause);
  ViewRegistry::Register<QuitLevelViewController>(ViewIds::QuitLevel);
}
