/*
 * Runs the won-level popup from entrance to exit. OnInit caches references and prepares the effect
 * and the sorting canvas; OnOpen resets what the last exit shrank, decides whether a video is
 * offered and lays out the column. The pointer tween then updates the plate index and the button
 * labels as it moves. A tap leads to ContinueRoutine directly, a finished video by way of
 * GrantSpinRoutine, and StartContinue lets just one of them run. The controller at the end feeds
 * in the open arguments and the ad events.
 */
#include "src/ui/level/popups/UIVictoryView.h"

#include <cctype>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnVideoAdCancel.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/names/AudioName/SOUND_VICTORY.h"
#include "src/core/res/names/PrefabName/EFFECT_REWARDS_SHOW_IDLE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/levels/LevelPlay.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// The open mode of the lava activity view that takes over the exit from a won level.
constexpr int kLavaModeWin = 1;

LevelPlay& VictoryPlay() { return Port<LevelPlay>::Get(); }

// The index is not checked, and a negative one would turn into a huge size_t, so callers keep it
// within 0 to kPlateCount - 1.
float Multiplier(int index) { return levels::GameConst::VictoryMultipliers()[static_cast<size_t>(index)]; }

// A strategy row whose conditions cannot be read counts as no row.
template <class Table>
typename Table::RowPtr FindRow(const Table& table, const char* name) {
  try {
    return table.GetNode(name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("UIVictoryView: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    // Callers test only for null: after a failed read OnOpen leaves tapInterstitial_ as it was and
    // TryInterstitial plays nothing.
    return nullptr;
  }
}

// "true" / "false" in any case; none for anything else.
std::optional<bool> ParseBool(std::string text) {
  // The cast to unsigned char matters because std::tolower is undefined for negative char values.
  // Spaces are not trimmed, so " true" gives no value.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text == "true") return true;
  if (text == "false") return false;
  return std::nullopt;
}

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(&c->transform()) : nullptr;
}

}  // namespace

// ---- binder ----

std::string UIVictoryViewBinder::PlateAwardPath(int i) {
  return std::string(kPlates) + "/victory_plate_award_" + std::to_string(i) + "_tmpu";
}

std::string UIVictoryViewBinder::PlatePosPath(int i) {
  return std::string(kPlates) + "/victory_plate_pos_" + std::to_string(i) + "_rect";
}

std::vector<BindPath> UIVictoryViewBinder::AllPaths() {
  using B = BindKind;
  // The paths live in static storage so BindPath can keep their text.
  static const std::vector<std::string> plates = [] {
    // Awards fill indices 0 to 4 and boundaries 5 to 10, which is why the second loop below adds
    // kPlateCount to i. The vector must not change afterwards, since each BindPath is given a
    // c_str() pointer into its strings.
    std::vector<std::string> out;
    for (int i = 0; i < kPlateCount; ++i) out.push_back(PlateAwardPath(i));
    for (int i = 0; i <= kPlateCount; ++i) out.push_back(PlatePosPath(i));
    return out;
  }();
  std::vector<BindPath> out = {{kBlock, B::Object},   {kTop, B::Rect},          {kMain, B::Rect},
                               {kTitle, B::Rect},     {kTitleSg, B::Skeleton},  {kStar, B::Rect},
                               {kStarFx, B::Rect},    {kStarFront, B::Rect},    {kStarSg, B::Skeleton},
                               {kStarCount, B::RichText}, {kStarCountShadow, B::RichText}, {kAds, B::Rect},
                               {kSpin, B::Rect},      {kAd, B::Object},         {kAdAward, B::RichText},
                               {kAdStars, B::RichText},
                               {kBottom, B::Rect},    {kContinue, B::RichText}};
  for (int i = 0; i < kPlateCount; ++i) out.push_back({plates[static_cast<size_t>(i)].c_str(), B::RichText});
  for (int i = 0; i <= kPlateCount; ++i) out.push_back({plates[static_cast<size_t>(kPlateCount + i)].c_str(), B::Rect});
  return out;
}

// ---- the view ----

std::string UIVictoryView::MultiplierText(float m) { return fmt::format("{}", m); }

// Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4, whereas
// std::round would turn 2.5 into 3.
int UIVictoryView::Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

void UIVictoryView::OnInit() {
  if (engine::RichText* t = ad_star_count_tmpu()) adStarRect_ = engine::Ref<engine::RectTransform>(RectOf(t));
  if (engine::RichText* t = continue_tmpu()) continueRect_ = engine::Ref<engine::RectTransform>(RectOf(t));
  // Five plates need six boundaries, hence <= here. The refs are kept because SegmentAt reads them
  // on every pointer update, where PlatePosPath would otherwise build strings each time.
  for (int i = 0; i <= kPlateCount; ++i) bounds_[static_cast<size_t>(i)] = engine::Ref<engine::RectTransform>(victory_plate_pos_rect(i));
  for (int i = 0; i < kPlateCount; ++i)
    if (engine::RichText* t = victory_plate_award_tmpu(i)) t->SetText("x" + MultiplierText(Multiplier(i)));

  engine::Canvas* view = GetCanvas();
  if (engine::RectTransform* pos = star_effect_pos_rect()) {
    idleEffect_ =
        ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_REWARDS_SHOW_IDLE, glm::vec3(0.f), 0.f, false, pos->gameObject());
    if (engine::GameObject* fx = idleEffect_ ? idleEffect_->EffectRoot() : nullptr) {
      fx->transform().SetParent(&pos->transform(), false);
      fx->transform().SetLocalPosition(glm::vec3(0.f));
      fx->transform().SetLocalScale(glm::vec3(100.f));
      // The effect is sorted between the view's own canvas and the star front: with a view order
      // of 20 the effect gets 21 and the star front 30.
      UIUtil::SetLayerRecursive(&fx->transform(), Layers::UILayer());
      if (view) {
        idleEffect_->SetSortingLayer(view->sortingLayerID());
        idleEffect_->SetSortingOrder(view->sortingOrder() + 1);
      }
      fx->SetActive(false);
    }
  }
  if (engine::RectTransform* front = victory_star_front_rect()) {
    engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(front->gameObject());
    c->SetOverrideSorting(true);
    if (view) {
      c->SetSortingLayerID(view->sortingLayerID());
      c->SetSortingOrder(view->sortingOrder() + 10);
    }
    frontCanvas_ = engine::Ref<engine::Canvas>(c);
  }
  // The click handlers hold a Ref instead of this, so a click that arrives after the view is gone
  // does nothing.
  engine::Ref<UIVictoryView> self(this);
  if (engine::GameObject* b = ad_btn())
    ZEventListener::Get(b)->OnClick = [self] {
      if (UIVictoryView* v = self.GetAlive()) v->OnVideoClick();
    };
  if (engine::GameObject* b = block_go())
    ZEventListener::Get(b)->OnClick = [self] {
      if (UIVictoryView* v = self.GetAlive()) v->OnTapClick();
    };
}

// curIndex_ is -1 until the pointer has first moved, so the Claim label is left alone until then;
// afterwards it is rebuilt here for the plate last reached.
void UIVictoryView::OnRefresh() {
  LanguageMgr::Instance().SetText(continue_tmpu(), "TapToContinue");
  if (curIndex_ >= 0 && curIndex_ < kPlateCount)
    if (engine::RichText* t = ad_award_tmpu())
      t->SetText(LanguageMgr::Instance().GetText("Claim") + " x" + MultiplierText(Multiplier(curIndex_)));
}

void UIVictoryView::SetOpenArgs(bool lava, int stars) {
  lava_ = lava;
  stars_ = stars;
}

void UIVictoryView::OnOpen() {
  SoundMgr::Instance().PlaySound(AudioNames::SOUND_VICTORY, 0.f, 1.f);
  // LeaveRoutine shrinks the star, the ads section and the continue text to 0, so a popup opened
  // again would stay invisible in those places without this reset.
  for (engine::Transform* t : {static_cast<engine::Transform*>(tittle_rect()), static_cast<engine::Transform*>(victory_star_rect()),
                               static_cast<engine::Transform*>(ads_rect()), static_cast<engine::Transform*>(continueRect_.GetAlive())})
    if (t) t->SetLocalScale(glm::vec3(1.f));
  // The banner and the star wait in the first pose of their entrance until the open animation plays it.
  for (engine::SkeletonAnimation* sg : {tittle_sg(), victory_star_sg()}) {
    if (!sg || !sg->HasAnimation("appear")) continue;
    sg->SetAnimation(0, "appear", false);
    sg->ClearTracks();
  }
  if (engine::Canvas* c = frontCanvas_.GetAlive()) c->SetEnabled(true);
  if (engine::GameObject* fx = idleEffect_ ? idleEffect_->EffectRoot() : nullptr) fx->SetActive(true);

  // An absent row or "click" parameter keeps the flag's earlier value, which starts as false; text
  // that is not a boolean sets it to false. The flag decides when the interstitial is tried: after
  // the entrance when false, on the tap when true.
  if (auto row = FindRow(MiscStrategy::Instance(), "d_play_ngs_in_game"))
    if (std::optional<std::string> click = row->GetParam("click")) tapInterstitial_ = ParseBool(*click).value_or(false);

  // The shown count comes from the level play, while the multiplied figures use stars_ from
  // SetOpenArgs; they match only if the opener passed the same number.
  const std::string stars = std::to_string(VictoryPlay().Now().stars);
  for (engine::RichText* t : {star_count_shadow_tmpu(), star_count_tmpu()})
    if (t) t->SetText(stars);

  // Must be settled before PlaceColumn, which leaves the ads section out when no video is ready.
  // The view does not ask again until the next OnOpen, so a resize keeps the same sections.
  videoOffered_ = SDKInterface::IsRewardedReady(kPlacement);
  PlaceColumn();
  if (videoOffered_) {
    SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kPlacement); });
    if (engine::RectTransform* a = ads_rect()) a->gameObject()->SetActive(true);
    StartPointer();
  } else if (engine::RectTransform* a = ads_rect()) {
    a->gameObject()->SetActive(false);
  }
  SDKInterface::HideBanner();
}

// Splits the root height between top and bottom, then stacks the sections. With a root of 1080 x
// 1920 and a bottom 300 high, the top gets 1620 and the bottom sits at y -1620. Sections 200, 400
// and 500 high get their centres at -100, -400 and -850, and main becomes 1100 high; without a
// video the third drops out and main is 600.
void UIVictoryView::PlaceColumn() {
  const glm::vec2 root = UIViewRoot::InstanceIfAlive() ? UIViewRoot::InstanceIfAlive()->GetSize() : glm::vec2(1080.f, 1920.f);
  engine::RectTransform* bottom = bottom_rect();
  const float bottomHeight = bottom ? bottom->size().y : 0.f;
  if (engine::RectTransform* top = top_rect()) {
    top->SetAnchoredPosition({0.f, 0.f});
    top->SetSizeDelta({root.x, root.y - bottomHeight});
  }
  if (bottom) {
    bottom->SetAnchoredPosition({0.f, -(root.y - bottomHeight)});
    bottom->SetSizeDelta({root.x, bottomHeight});
  }
  // The sections hang from the top of the column, each placed by its centre.
  float above = 0.f;
  for (engine::RectTransform* s : {tittle_rect(), victory_star_rect(), videoOffered_ ? ads_rect() : nullptr}) {
    if (!s) continue;
    const float h = s->size().y;
    s->SetAnchoredPosition({s->anchoredPosition().x, -(above + h * 0.5f)});
    above += h;
  }
  if (engine::RectTransform* m = main_rect()) {
    m->SetSizeDelta({m->sizeDelta().x, above});
    m->SetAnchoredPosition({0.f, 0.f});
  }
}

void UIVictoryView::OnResize() { PlaceColumn(); }

engine::Routine UIVictoryView::OpenAnimation() {
  for (engine::SkeletonAnimation* sg : {tittle_sg(), victory_star_sg()}) {
    if (!sg) continue;
    sg->ClearTracks();
    sg->SetAnimation(0, "appear", false);
    sg->AddAnimation(0, "idle", true, 0.f);
  }
  // The view may be destroyed during the 800 ms wait, so members are reached only through the Ref
  // afterwards.
  engine::Ref<UIVictoryView> self(this);
  co_yield GameUtil::WaitMs(800);
  if (UIVictoryView* v = self.GetAlive())
    if (!v->tapInterstitial_) v->TryInterstitial();
}

void UIVictoryView::TryInterstitial() {
  // The row acts only as a switch: its contents are not read, and without it no ad is requested.
  if (FindRow(AdStrategy::Instance(), kInterstitial)) SDKInterface::PlayInterstitial(kInterstitial);
}

void UIVictoryView::OnClose() {
  if (engine::Canvas* c = frontCanvas_.GetAlive()) c->SetEnabled(false);
  if (engine::GameObject* fx = idleEffect_ ? idleEffect_->EffectRoot() : nullptr) fx->SetActive(false);
  StopPointer();
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

// ---- the pointer ----

void UIVictoryView::StartPointer() {
  // Starting twice must not leave two tweens moving the same rect.
  StopPointer();
  engine::RectTransform* spin = victory_plate_spin_rect();
  engine::RectTransform* first = bounds_[0].GetAlive();
  engine::RectTransform* last = bounds_[kPlateCount].GetAlive();
  if (!spin || !first || !last) return;
  spin->SetAnchoredPosition({first->anchoredPosition().x, spin->anchoredPosition().y});
  // SegmentAt never returns -1, so the first update writes the labels even if the pointer starts
  // on the plate it showed last.
  lastIndex_ = -1;
  engine::Ref<UIVictoryView> self(this);
  auto tween = engine::AnchorPosAxisTo(spin, engine::Axis::X, last->anchoredPosition().x, 1.5f);
  tween->SetEase(engine::Ease::InOutCubic);
  tween->SetLoops(-1, engine::LoopType::Yoyo);
  tween->OnUpdate([self] {
    if (UIVictoryView* v = self.GetAlive()) v->OnPointerMoved();
  });
  spinTween_ = tween;
}

void UIVictoryView::StopPointer() {
  if (spinTween_) spinTween_->Kill();
  spinTween_.reset();
}

// Runs on every tween update but rewrites the labels only when the plate changes. With 10 stars on
// a 1.5 plate the count reads 15 and the button shows the Claim word followed by " x1.5".
void UIVictoryView::OnPointerMoved() {
  engine::RectTransform* spin = victory_plate_spin_rect();
  if (!spin) return;
  curIndex_ = SegmentAt(spin->anchoredPosition().x);
  if (curIndex_ == lastIndex_) return;
  lastIndex_ = curIndex_;
  if (curIndex_ < 0 || curIndex_ >= kPlateCount) return;
  const float m = Multiplier(curIndex_);
  if (engine::RichText* t = ad_star_count_tmpu()) {
    t->SetText(std::to_string(Nearest(m * static_cast<float>(stars_))));
    // The count can gain or lose digits from plate to plate, so the rect takes the text's new
    // preferred size, which has to be read after SetText.
    if (engine::RectTransform* r = adStarRect_.GetAlive()) r->SetSizeDelta({t->preferredWidth(), t->preferredHeight()});
  }
  if (engine::RichText* t = ad_award_tmpu())
    t->SetText(LanguageMgr::Instance().GetText("Claim") + " x" + MultiplierText(m));
}

int UIVictoryView::SegmentAt(float x) {
  for (int i = 0; i < kPlateCount; ++i) {
    engine::RectTransform* a = bounds_[static_cast<size_t>(i)].GetAlive();
    engine::RectTransform* b = bounds_[static_cast<size_t>(i + 1)].GetAlive();
    // The half-open test gives a shared boundary to the right-hand plate: with boundaries at 0,
    // 100 and 200, x = 100 is plate 1, not 0. It needs the boundaries to rise from left to right.
    if (a && b && a->anchoredPosition().x <= x && x < b->anchoredPosition().x) return i;
  }
  return 0;
}

// ---- actions ----

void UIVictoryView::OnVideoClick() {
  GameUtil::PlayButtonClick();
  // Pausing rather than killing keeps the position: GrantSpinRoutine reads the plate from it, and
  // a cancelled video resumes the swing from there.
  if (spinTween_) spinTween_->Pause();
  SDKInterface::PlayRewardedVideo(kPlacement);
}

void UIVictoryView::OnVideoAdCancel(const std::string& placement) {
  if (placement == kPlacement && spinTween_) spinTween_->Play();
}

void UIVictoryView::OnVideoAdOver(const std::string& placement) {
  if (placement == kPlacement) StartContinue(GrantSpinRoutine());
}

void UIVictoryView::OnTapClick() {
  GameUtil::PlayButtonClick();
  StartContinue(ContinueRoutine(true));
}

// One way out at a time: a second tap, or a video that ends while the popup is already leaving,
// would otherwise enter the next level twice.
void UIVictoryView::StartContinue(engine::Routine routine) {
  if (continueTask_.IsRunning()) return;
  continueTask_ = FrameTask::Start(std::move(routine));
}

// Credits the video's reward, then leaves as a tap does but without the tap interstitial. Only the
// surplus over 1x is added: 10 stars on a 1.5 plate give (1.5 - 1) * 10 = 5 extra. The new total
// goes to the local store and to the backend before the exit starts.
engine::Routine UIVictoryView::GrantSpinRoutine() {
  engine::RectTransform* spin = victory_plate_spin_rect();
  // A missing pointer gives -1, which skips the bonus but still lets the exit run.
  const int index = spin ? SegmentAt(spin->anchoredPosition().x) : -1;
  if (index >= 0 && index < kPlateCount && Multiplier(index) > 0.f) {
    const int bonus = Nearest((Multiplier(index) - 1.f) * static_cast<float>(stars_));
    const int star = PDS::GetInt(K::CurStar) + bonus;
    PDS::SetInt(K::CurStar, star);
    Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{"BoxStar", star}});
  }
  co_yield ContinueRoutine(false);
}

// Picks one of three exits. A normal level below the quit level, say shown level 5 with
// "victory_quit_lv" at 10, goes on to the next level and returns before the tap interstitial.
// Otherwise the lava view opens if lava_ is set and the shown lava stage differs from the stored
// one, and in the remaining cases the main scene is loaded.
engine::Routine UIVictoryView::ContinueRoutine(bool fromTap) {
  engine::Ref<UIVictoryView> self(this);
  const int quitLevel = GlobalConfigMgr::Instance().Get(OnlineParamSection::misc_config, {"victory_quit_lv"}).GetInt();
  if (VictoryPlay().Kind() == LevelKind::Normal && UserDataMgr::shownLevel() < quitLevel) {
    co_yield LeaveRoutine();
    UIMgr::Instance().CloseView(ViewIds::Victory);
    VictoryPlay().EnterLevel(true, -1, nullptr, nullptr, ItemId::None);  // stays in the game scene
    co_return;
  }
  if (fromTap && tapInterstitial_) TryInterstitial();
  if (lava_ && UserDataMgr::shownLavaStage() != PDS::GetInt(K::LavaActivityStage)) {
    UIMgr::Instance().OpenView<UIViews::LavaActivity>({kLavaModeWin});
    co_return;
  }
  co_yield LeaveRoutine();
  // The exit animation takes about a second, in which the popup can be destroyed; the scene switch
  // is then dropped.
  if (self.GetAlive()) SceneSwitcher::SwitchScene(SceneId::Main, {});
}

engine::Routine UIVictoryView::LeaveRoutine() {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (root) root->BlockInput();
  engine::SequencePtr seq = engine::MakeSequence();
  if (engine::SkeletonAnimation* sg = tittle_sg())
    seq->InsertCallback(0.f, [sg = engine::Ref<engine::SkeletonAnimation>(sg)] {
      if (engine::SkeletonAnimation* a = sg.GetAlive()) a->SetAnimation(0, "end", false);
    });
  auto shrink = [](engine::Transform* t) {
    auto tw = engine::ScaleTo(t, 0.f, 0.5f);
    tw->SetEase(engine::Ease::InBack);
    return tw;
  };
  if (engine::RectTransform* s = victory_star_rect()) seq->Insert(0.433f, shrink(s));
  float next = 0.533f;
  if (engine::RectTransform* a = ads_rect(); a && a->gameObject()->activeSelf()) {
    seq->Insert(0.533f, shrink(a));
    next = 0.633f;
  }
  if (engine::RectTransform* c = continueRect_.GetAlive()) seq->Insert(next, shrink(c));
  engine::LinkTo(seq.get(), gameObject());
  co_yield engine::WaitForTween(seq);
  // Pairs with BlockInput above. The root is looked up again because it may have gone during the
  // wait.
  if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->UnblockInput();
}

// ---- controller ----

void VictoryViewController::OnParams(const Params& params) {
  if (UIVictoryView* v = GetView()) v->SetOpenArgs(params.lavaWon, params.stars);
}

// Both handlers are dropped before anything else, so hiding ends the subscription and a repeated
// call with visible true does not register them twice. The lambdas hold a Ref because the view can
// be destroyed while they are still registered.
void VictoryViewController::OnVisibleChanged(bool visible) {
  ViewController<UIVictoryView>::OnVisibleChanged(visible);
  ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this);
  ZEventSystem::Unregister(GameEventIds::OnVideoAdCancel, this);
  UIVictoryView* view = GetView();
  if (!visible || !view) return;
  engine::Ref<UIVictoryView> ref(view);
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [ref](const GameEvents::OnVideoAdOver& e) {
    if (UIVictoryView* v = ref.GetAlive()) v->OnVideoAdOver(e.placement);
  });
  GameEvents::On<GameEvents::OnVideoAdCancel>(this, [ref](const GameEvents::OnVideoAdCancel& e) {
    if (UIVictoryView* v = ref.GetAlive()) v->OnVideoAdCancel(e.placement);
  });
}

void RegisterVictoryView(ComponentRegistry& registry) {
  registry.Register<UIVictoryView>("UIVictoryView");
  ViewRegistry::Register<VictoryViewController>(ViewIds::Victory);
}
