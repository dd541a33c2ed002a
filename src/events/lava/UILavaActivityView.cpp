/*
 * Shows the lava event's stones with the player marks standing on them, and replays a won or lost
 * stage as one tween sequence. OnParams sets the mode, and OnOpen lays the board out at
 * shownLavaStage, the stage the player last saw. OpeningTask then runs the first-time guide or the
 * replay, and afterwards moves shownLavaStage up to the stored LavaActivityStage. BuildReplay
 * splits the active marks into standing_ and falling_ and puts jumps, falls and counters on a
 * common timeline. A tap on the background completes that timeline early, and OnClose stops
 * whatever still runs and puts back the pieces the guide moved.
 */
#include "src/events/lava/UILavaActivityView.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/LavaActivity.h"
#include "src/core/ids/view/LavaComplete.h"
#include "src/core/ids/view/LavaIntro.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/names/AudioName/SOUND_JUMP.h"
#include "src/core/res/names/AudioName/SOUND_POP_CAN.h"
#include "src/core/res/names/PrefabName/EFFECT_HUOSHAN_GUANKA.h"
#include "src/core/res/names/PrefabName/EFFECT_LAVAQUEST.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/lava/LavaActivityMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/events/lava/LavaRecords.h"

using lava_ui::Eased;
using lava_ui::Show;

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// Squash and stretch of a jumping mark: it grows tall while gathering itself, and is wide at
// take-off and at touchdown.
constexpr glm::vec3 kNormal{1.f, 1.f, 1.f};
constexpr glm::vec3 kTall{0.9f, 1.1f, 1.f};
constexpr glm::vec3 kWide{1.1f, 0.9f, 1.f};

glm::vec3 Mix(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }

// A progress of 0..1 over `d` seconds with its own ease, handed to `apply`.
engine::TweenPtr Progress(float d, engine::Ease ease, std::function<void(float)> apply) {
  return Eased(engine::FloatFromTo(0.f, 1.f, d, std::move(apply)), ease);
}

// Spawns an effect, hangs it under the given transform and leaves it inactive until a caller
// switches its root on. The result is null without a parent, and an effect may come back without a
// root, so callers go through EffectRootOf.
ParticleObject* MakeEffect(PrefabName id, engine::Transform* under, engine::Canvas* canvas, glm::vec3 scale) {
  if (!under) return nullptr;
  ParticleObject* fx = ParticleMgr::Instance().Spawn(id, glm::vec3(0.f), 0.f, false, under->gameObject());
  engine::GameObject* root = fx ? fx->EffectRoot() : nullptr;
  if (!root) return fx;
  root->transform().SetParent(under, false);
  root->transform().SetLocalPosition(glm::vec3(0.f));
  root->transform().SetLocalScale(scale);
  UIUtil::SetLayerRecursive(&root->transform(), Layers::UILayer());
  if (canvas) {
    // One order above the canvas keeps the particles in front of its graphics: with the view at
    // 100, OnInit puts the main canvas at 110 and its effects land at 111.
    fx->SetSortingLayer(canvas->sortingLayerID());
    fx->SetSortingOrder(canvas->sortingOrder() + 1);
  }
  root->SetActive(false);
  return fx;
}

engine::GameObject* EffectRootOf(ParticleObject* fx) { return fx ? fx->EffectRoot() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- stone

void UILavaStone::Init(engine::Canvas* canvas, bool first) {
  // The canvas is kept because the sink effect is made later, on first use, and takes its sorting
  // from it.
  canvas_ = engine::Ref<engine::Canvas>(canvas);
  first_ = first;
  for (const char* p : Paths()) BindObject(p);
  if (engine::SkeletonAnimation* sg = skeleton()) sg->ClearTracks();
  // Cleared so that a second Init does not list the stand points twice. Null children are skipped
  // and the list stops at kStandPoints.
  stands_.clear();
  if (engine::GameObject* s = BindObject(kStandPos))
    for (engine::Transform* c : s->transform().children()) {
      if (static_cast<int>(stands_.size()) >= kStandPoints) break;
      if (c) stands_.emplace_back(c);
    }
}

// Both states loop. OnOpen passes i >= shown, so with stage 2 shown stones 0 and 1 loop "end" and
// the later ones loop "star".
void UILavaStone::SetState(bool active) {
  engine::SkeletonAnimation* sg = skeleton();
  if (!sg) return;
  sg->ClearTracks();
  sg->SetAnimation(0, active ? "star" : "end", true);
}

// "idle" plays once as the landing and the queued "star" loop follows, which leaves the stone in
// the same state as SetState(true).
void UILavaStone::PlayLanding() {
  engine::SkeletonAnimation* sg = skeleton();
  if (!sg) return;
  sg->ClearTracks();
  sg->SetAnimation(0, "idle", false);
  sg->AddAnimation(0, "star", true, 0.f);
}

// The effect starts before the skeleton is looked up, so it shows even on a stone without one. The
// queued "end" loop is the state SetState(false) gives on the next open.
void UILavaStone::Sink() {
  ShowEffect();
  engine::SkeletonAnimation* sg = skeleton();
  if (!sg) return;
  sg->ClearTracks();
  sg->SetAnimation(0, "appear", false);
  sg->AddAnimation(0, "end", true, 0.f);
}

void UILavaStone::ShowEffect() {
  popIn_ = kPopDelay;  // a sink while one is pending starts its wait again
  // The root is tested, not the effect object, so an effect whose root is gone is made anew;
  // otherwise the first one is reused.
  if (!EffectRootOf(effect_)) {
    const float s = first_ ? 600.f : 450.f;
    effect_ =
        MakeEffect(PrefabNames::EFFECT_LAVAQUEST, Bind<engine::RectTransform>(kEffectPos), canvas_.GetAlive(), glm::vec3(s));
  }
  if (engine::GameObject* fx = EffectRootOf(effect_)) fx->SetActive(true);
}

void UILavaStone::HideEffect() {
  if (engine::GameObject* fx = EffectRootOf(effect_)) fx->SetActive(false);
}

bool UILavaStone::effectShown() const {
  engine::GameObject* fx = EffectRootOf(effect_);
  return fx && fx->activeSelf();
}

// Returns a world position, which callers turn into the players' space with ToPlayerLocal. With 10
// points, index 12 or -1 picks one of 0 to 9 at random; without points, or when the point is gone,
// the stone's own position is used.
glm::vec3 UILavaStone::StandPoint(int i) const {
  if (stands_.empty()) return transform().position();
  if (i < 0 || i >= static_cast<int>(stands_.size())) i = engine::Random::Range(0, static_cast<int>(stands_.size()));
  engine::Transform* t = stands_[static_cast<size_t>(i)].GetAlive();
  return t ? t->position() : transform().position();
}

// Counts popIn_ down to the pop sound. A negative value means nothing is pending, so setting it to
// -1 before playing makes the sound come once per wait.
void UILavaStone::Update() {
  if (popIn_ < 0.f) return;
  popIn_ -= engine::Time::deltaTime();
  if (popIn_ > 0.f) return;
  popIn_ = -1.f;
  SoundMgr::Instance().PlaySoundOneShot(AudioNames::SOUND_POP_CAN, 0.01f, 1.f);
}

void UILavaStone::OnCleanup() {
  popIn_ = -1.f;
  ForgetBindings();
}

// ---------------------------------------------------------------- paths

std::string UILavaActivityView::StonePosPath(int i) { return "bg_rect/stone_rect/stone_" + std::to_string(i) + "_pos_rect"; }
// Stone 4 is "bg_rect/stone_rect/stone_4_pos_rect/stone_4_rect". The position node is the stone's
// home parent, to which GuideTask and OnClose return it.
std::string UILavaActivityView::StonePath(int i) { return StonePosPath(i) + "/stone_" + std::to_string(i) + "_rect"; }

std::vector<std::string> UILavaActivityView::Paths() {
  std::vector<std::string> out = {kBg,      kAward,       kAwardDesc,    kAwardCount, kTreasure,    kMain,       kPlayerRoot,
                                  kPlayers, kInfo,        kInfoNormal,   kNormalDesc, kWinDesc,     kLevelsDesc, kLevelsCount,
                                  kLevelFx, kPlayersDesc, kPlayersCount, kPlayerFx,   kTime,        kInfoFail,   kFailDesc,
                                  kTitle,   kClose,       kInfoBtn,      kBgClose,    kBgCloseText, kGuideShow,  kGuideClick};
  for (int i = 0; i < kStones; ++i) {
    out.push_back(StonePosPath(i));
    out.push_back(StonePath(i));
  }
  return out;
}

// ---------------------------------------------------------------- view

void UILavaActivityView::OnInit() {
  for (const std::string& p : Paths()) BindObject(p);
  engine::Canvas* view = GetCanvas();
  engine::Canvas* main = Bind<engine::Canvas>(kMain);
  if (main && view) {
    // The marks and effects need their own sorting, ten orders above the view, on the view's
    // sorting layer.
    main->SetOverrideSorting(true);
    main->SetSortingLayerID(view->sortingLayerID());
    main->SetSortingOrder(view->sortingOrder() + 10);
  }
  Bind<engine::CanvasGroup>(kPlayers);
  // infoOrigin_ keeps the template's position unchanged. OnResize derives infoRest_ from it each
  // time, so repeated resizes do not add up.
  if (engine::RectTransform* info = Bind<engine::RectTransform>(kInfo)) infoOrigin_ = info->anchoredPosition();
  infoRest_ = infoOrigin_;

  lava_ui::BindClick<UILavaActivityView>(this, BindObject(kInfoBtn), &UILavaActivityView::OnInfo);
  lava_ui::BindClick<UILavaActivityView>(this, BindObject(kClose), &UILavaActivityView::OnCloseButton);
  lava_ui::BindClick<UILavaActivityView>(this, BindObject(kBgClose), &UILavaActivityView::OnBgClose);
  lava_ui::BindClick<UILavaActivityView>(this, BindObject(kTreasure), &UILavaActivityView::OnTreasureClick);
  lava_ui::BindClick<UILavaActivityView>(this, BindObject(kGuideClick), &UILavaActivityView::OnGuideClick);

  engine::Ref<UILavaActivityView> self(this);
  for (int i = 0; i < kStones; ++i) {
    engine::GameObject* go = BindObject(StonePath(i));
    // The stone component is added when the template object does not carry one. Stone 0 is passed
    // as the first and gets the larger sink effect.
    UILavaStone* s = go ? UIUtil::GetOrAddComponent<UILavaStone>(go) : nullptr;
    if (s) s->Init(main, i == 0);
    stones_[static_cast<size_t>(i)] = engine::Ref<UILavaStone>(s);
    // The index is captured by value and the view through a Ref, so each stone reports its own
    // number and a late tap on a destroyed view is dropped.
    lava_ui::OnClick(go, [self, i] {
      if (UILavaActivityView* v = self.GetAlive()) v->OnStoneClick(i);
    });
  }
  LanguageMgr::Instance().SetRawText(Bind<engine::RichText>(kAwardCount), std::to_string(LavaActivityMgr::kCoinPot));
  // Made once and kept hidden; the win replay switches each on for a second beside its counter.
  levelFx_ = MakeEffect(PrefabNames::EFFECT_HUOSHAN_GUANKA, Bind<engine::RectTransform>(kLevelFx), main, {80.f, 80.f, 0.f});
  playerFx_ = MakeEffect(PrefabNames::EFFECT_HUOSHAN_GUANKA, Bind<engine::RectTransform>(kPlayerFx), main, {80.f, 80.f, 0.f});
}

// Scales the background up until it covers the root, and never below 1. A 1080x1920 background in
// a 1080x2400 root gets max(1, 1.25, 1) = 1.25, and an info panel at y -200 moves to -250 to stay
// with it. A background without a size keeps factor 1, which avoids dividing by zero.
void UILavaActivityView::OnResize() {
  engine::RectTransform* root = rect();
  engine::RectTransform* bg = Bind<engine::RectTransform>(kBg);
  if (!root || !bg) return;
  const glm::vec2 rs = root->size(), bs = bg->size();
  float factor = 1.f;
  if (bs.x > 0.f && bs.y > 0.f) factor = std::max({1.f, rs.y / bs.y, rs.x / bs.x});
  bg->SetLocalScale(glm::vec3(factor, factor, 1.f));
  infoRest_ = {0.f, factor * infoOrigin_.y};
  if (engine::RectTransform* info = Bind<engine::RectTransform>(kInfo)) info->SetAnchoredPosition(infoRest_);
  if (engine::RectTransform* hint = Bind<engine::RectTransform>(kBgCloseText)) hint->SetAnchoredPosition({0.f, GetBottomInset()});
}

void UILavaActivityView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kAwardDesc), "LavaAwardDesc");
  // The stages left are counted from the stored stage, not from the shown one, so the text is
  // already up to date while a replay runs.
  lang.SetFormattedText(Bind<engine::RichText>(kNormalDesc), "LavaActivityDesc", 0,
                        {LavaActivityMgr::kStages - PDS::GetInt(K::LavaActivityStage)});
  lang.SetText(Bind<engine::RichText>(kWinDesc), "LavaActivityWinDesc");
  lang.SetText(Bind<engine::RichText>(kLevelsDesc), "LavaActivityLevelDesc");
  lang.SetText(Bind<engine::RichText>(kPlayersDesc), "LavaActivityPlayerDesc");
  lang.SetText(Bind<engine::RichText>(kFailDesc), "LavaActivityFailDesc");
  lang.SetText(Bind<engine::RichText>(kTitle), "LavaTittle");
  lang.SetText(Bind<engine::RichText>(kBgCloseText), "TapToContinue");
}

void UILavaActivityView::SetCounter(engine::RichText* t, int value, int max) {
  if (!t) return;
  // Written on a change only, from a buffer on the stack: the count-up sets it every frame.
  char buf[32];
  // The format call stops at the buffer's end but reports the full length, so the length is cut to
  // the buffer before the view is made. The buffer has no terminating zero, which is why the text
  // is passed with its length.
  const auto out = fmt::format_to_n(buf, sizeof buf, "{}/{}", value, max);
  const std::string_view text(buf, std::min(out.size, sizeof buf));
  if (t->text() == text) return;
  LanguageMgr::Instance().SetRawText(t, std::string(text));
}

void UILavaActivityView::OnOpen() {
  // Leave works once per showing; without this reset a reopened view could not be left.
  leaving_ = false;
  // Undoes the disabling done in OnClose.
  if (engine::Canvas* main = Bind<engine::Canvas>(kMain)) main->SetEnabled(true);
  if (engine::RectTransform* info = Bind<engine::RectTransform>(kInfo)) info->SetAnchoredPosition(infoRest_);
  const bool normal = mode_ == Mode::Normal, win = mode_ == Mode::Win, fail = mode_ == Mode::Fail;
  Show(BindObject(kInfoNormal), !fail);
  Show(BindObject(kNormalDesc), normal);
  Show(BindObject(kWinDesc), win);
  Show(BindObject(kInfoFail), fail);
  // The background closes the view only after a win or a fail. In the normal mode the info button
  // is shown instead.
  Show(BindObject(kBgClose), !normal);
  Show(BindObject(kInfoBtn), normal);
  Show(BindObject(kGuideShow), false);
  Show(BindObject(kGuideClick), false);

  // The two stages differ when a result has not been replayed yet. Counters and stones are drawn
  // from the shown one, so the replay has something to change, while the number of marks comes
  // from the stored one.
  const int stage = PDS::GetInt(K::LavaActivityStage);
  const int shown = LavaRecords::Get().shownLavaStage();
  const int members = LavaRecords::Get().GetLavaStageMember(shown);
  SetCounter(Bind<engine::RichText>(kLevelsCount), shown, LavaActivityMgr::kStages);
  SetCounter(Bind<engine::RichText>(kPlayersCount), members, LavaActivityMgr::kPlayers);
  for (int i = 0; i < kStones; ++i)
    if (UILavaStone* s = stone(i)) s->SetState(i >= shown);

  // A win adds three marks that exist only to fall. With 5 members left at the new stage 8 marks
  // are placed, and BuildReplay drops 8 - 5 = 3 of them.
  const int count = std::min(kMaxMarks, LavaRecords::Get().GetLavaStageMember(stage)) + (win ? 3 : 0);
  // Has to come before PlacePlayers, which reads this data by mark index.
  LavaRecords::Get().FillLavaShowData(count);
  PlacePlayers(shown, count);
  if (engine::RectTransform* hint = Bind<engine::RectTransform>(kBgCloseText)) hint->SetLocalScale(glm::vec3(0.f));
  for (const auto& m : marks_)
    if (UILavaPlayer* mark = m.GetAlive()) {
      // Each mark goes in front of the one before it in the sibling list, so mark 0 ends up last
      // of the marks and is drawn over them. This also undoes the order and rotation left by an
      // earlier replay.
      mark->transform().SetAsFirstSibling();
      mark->transform().SetLocalEulerAngles(glm::vec3(0.f));
    }
  // Far enough in the past to get through the one-second limit in OnTick, so the countdown is
  // right from the first frame.
  lastUpdate_ = -10.f;
  OnTick();
  task_.Stop();
  task_ = FrameTask::Start(OpeningTask(), false);
  // Remembers whether this view hid the banner, so that OnClose does not show one that was not up.
  hidBanner_ = false;
  if (SDKInterface::IsBannerShowable()) {
    SDKInterface::HideBanner();
    hidBanner_ = true;
  }
}

// Marks move in the local space of the players' node, so world points are converted before use.
// The depth is dropped to keep the marks in one plane.
glm::vec3 UILavaActivityView::ToPlayerLocal(glm::vec3 world) const {
  auto* self = const_cast<UILavaActivityView*>(this);
  engine::RectTransform* players = self->Bind<engine::RectTransform>(kPlayers);
  if (!players) return world;
  glm::vec3 local = players->InverseTransformPoint(world);
  local.z = 0.f;
  return local;
}

// Puts `count` marks on the given stone. Marks are made when the list is too short and kept
// afterwards; those beyond `count` are hidden. A stage outside 0 to 7 is logged and changes
// nothing.
void UILavaActivityView::PlacePlayers(int stage, int count) {
  if (stage < 0 || stage > 7) {
    Log::Error(engine::FormatComposite("Invalid stage {0}", {stage}));
    return;
  }
  engine::RectTransform* players = Bind<engine::RectTransform>(kPlayers);
  if (!players) return;
  engine::Canvas* main = Bind<engine::Canvas>(kMain);
  while (static_cast<int>(marks_.size()) < count) {
    UILavaPlayer* mark = UILavaPlayer::Make(players->gameObject(), main);
    // Without this exit a mark that cannot be made would keep the loop running for ever. The code
    // below copes with fewer marks than asked for.
    if (!mark) break;
    mark->transform().SetAsFirstSibling();
    marks_.emplace_back(mark);
  }
  slots_.clear();
  pool_.clear();
  for (int i = 0; i < count; ++i) {
    // The first kMaxMarks marks take the slots in order. Extra ones draw from a pool without
    // putting back, so they double up on different slots until the pool is used up and refilled.
    if (i < kMaxMarks) {
      slots_.push_back(i);
      continue;
    }
    if (pool_.empty())
      for (int k = 0; k < kMaxMarks; ++k) pool_.push_back(k);
    const int pick = engine::Random::Range(0, static_cast<int>(pool_.size()));
    slots_.push_back(pool_[static_cast<size_t>(pick)]);
    pool_.erase(pool_.begin() + pick);
  }
  // Sorting keeps the slots rising with the mark index, and mark 0 always on slot 0. One extra on
  // slot 1 gives 0, 1, 1, 2, so mark 3 then stands on slot 2.
  std::sort(slots_.begin(), slots_.end());
  UILavaStone* s = stone(stage);
  for (size_t i = 0; i < marks_.size(); ++i) {
    UILavaPlayer* mark = marks_[i].GetAlive();
    if (!mark) continue;
    const bool on = static_cast<int>(i) < count && i < slots_.size();
    if (on) {
      mark->ResetMark();
      // Mark 0 is the player's own and is drawn larger than the others.
      mark->transform().SetLocalScale(glm::vec3(i == 0 ? 0.65f : 0.55f));
      if (s) mark->transform().SetLocalPosition(ToPlayerLocal(s->StandPoint(slots_[i])));
      mark->SetData(LavaRecords::Get().GetLavaShowData(static_cast<int>(i)));
    }
    Show(mark, on);
  }
}

int UILavaActivityView::standingCount() const {
  int n = 0;
  for (const auto& m : marks_)
    if (UILavaPlayer* mark = m.GetAlive(); mark && mark->gameObject()->activeSelf()) ++n;
  return n;
}

void UILavaActivityView::OnTick() {
  // Unscaled time keeps the countdown going at its usual rate when the game's time scale changes.
  if (engine::Time::unscaledTime() - lastUpdate_ < 1.f) return;
  lastUpdate_ = engine::Time::unscaledTime();
  GameUtil::SetCountdownText(Bind<engine::RichText>(kTime),
                             std::chrono::duration<float>(LavaActivityMgr::Instance().GetTimeLeft()).count());
}

// ---------------------------------------------------------------- opening

engine::Routine UILavaActivityView::OpeningTask() {
  // The normal mode has no replay: the guide runs if it has not been seen, and the shown stage
  // catches up at once.
  if (mode_ == Mode::Normal) {
    if (!PDS::GetBool(K::LavaActivityGuideState)) co_yield GuideTask();
    LavaRecords::Get().shownLavaStage() = PDS::GetInt(K::LavaActivityStage);
    co_return;
  }
  BuildReplay(mode_ == Mode::Win);
  // The completion callback resets sequence_, so a copy keeps the sequence alive for the wait.
  engine::SequencePtr seq = sequence_;
  if (seq) {
    engine::Wait done = engine::WaitForTween(seq);
    co_yield done;
  }
  // Stage 7 is the last, so the completion popup follows its replay. It runs as a task of its own,
  // which StopAll stops separately.
  if (PDS::GetInt(K::LavaActivityStage) > 6) complete_ = FrameTask::Start(CompletionTask(), false);
  // Moved up after the replay and not before, because BuildReplay takes its starting stage from
  // here.
  LavaRecords::Get().shownLavaStage() = PDS::GetInt(K::LavaActivityStage);
}

// Does nothing when the piece or the parent is missing, so callers may pass null for a node that
// was not found.
void UILavaActivityView::Reparent(const char* what, engine::Transform* parent, bool last) {
  engine::GameObject* go = BindObject(what);
  if (!go || !parent) return;
  go->transform().SetParent(parent, true);
  if (last) go->transform().SetAsLastSibling();
}

// Leads through three taps: the first stone with the marks, stone 4, then the treasure. Each piece
// is moved under the dimmed overlay while it is explained and goes back to its own parent after
// the tap.
engine::Routine UILavaActivityView::GuideTask() {
  // Stored at the start, so a guide that is cut short does not come again.
  PDS::SetBool(K::LavaActivityGuideState, true);
  UIMgr& mgr = UIMgr::Instance();
  mgr.BackKeyLocked = true;
  // Tells OnClose that pieces may be away from home and StopAll that the back key is locked by
  // this view.
  guideRunning_ = true;
  engine::GameObject* show = BindObject(kGuideShow);
  Show(show, true);
  Show(BindObject(kGuideClick), true);
  engine::UIImage* dim = Bind<engine::UIImage>(kGuideShow);
  if (dim) {
    engine::Color c = dim->color();
    c.a = 0.f;
    dim->SetColor(c);
  }
  engine::Transform* guide = show ? &show->transform() : nullptr;
  const std::string stone0 = StonePath(0), stone4 = StonePath(4);
  Reparent(stone0.c_str(), guide, false);
  // Placed last so that the marks are drawn over the stone they stand on.
  Reparent(kPlayers, guide, true);
  {
    // Input is blocked just for the fade: the block ends with this scope, before the first wait
    // for a tap.
    ScopedInputBlock block;
    if (dim) {
      engine::TweenPtr fade = Eased(engine::FadeTo(dim, 0.8203125f, 0.5f), engine::Ease::OutSine);
      engine::LinkTo(fade.get(), gameObject());
      engine::Wait faded = engine::WaitForTween(fade);
      co_yield faded;
    }
  }
  auto waitTap = [this] { return engine::WaitUntil{[this] { return !guideWait_; }}; };
  OnStoneClick(0);
  // Has to be set again before each wait. The previous tap left it false, and the next step would
  // otherwise pass at once.
  guideWait_ = true;
  {
    engine::Wait tap = waitTap();
    co_yield tap;
  }
  Reparent(stone0.c_str(), BindObject(StonePosPath(0)) ? &BindObject(StonePosPath(0))->transform() : nullptr, false);
  Reparent(kPlayers, BindObject(kPlayerRoot) ? &BindObject(kPlayerRoot)->transform() : nullptr, false);
  Reparent(stone4.c_str(), guide, false);
  OnStoneClick(4);
  guideWait_ = true;
  {
    engine::Wait tap = waitTap();
    co_yield tap;
  }
  Reparent(stone4.c_str(), BindObject(StonePosPath(4)) ? &BindObject(StonePosPath(4))->transform() : nullptr, false);
  Reparent(kAward, guide, false);
  OnTreasureClick();
  guideWait_ = true;
  {
    engine::Wait tap = waitTap();
    co_yield tap;
  }
  Reparent(kAward, BindObject(kBg) ? &BindObject(kBg)->transform() : nullptr, false);
  Show(show, false);
  Show(BindObject(kGuideClick), false);
  mgr.BackKeyLocked = false;
  guideRunning_ = false;
}

engine::Routine UILavaActivityView::CompletionTask() {
  UIMgr::Instance().OpenView<UIViews::LavaComplete>();
  // The board stays open beneath the completion popup and is left when that one has closed.
  co_yield GameUtil::WaitViewClosed(ViewIds::LavaComplete);
  Leave();
}

// ---------------------------------------------------------------- replay

std::vector<int> UILavaActivityView::FallOffsets(int n) {
  std::vector<int> out;
  int left = 1, right = 1;
  for (int i = 0; i < n; ++i) {
    if (left >= right) out.push_back(++right);
    else out.push_back(-(++left));
  }
  return out;
}

// Adds one jump of 0.8 s starting at `b`. The mark gathers itself for 0.12 s, rises for 0.16 s,
// drops for 0.16 s, touches down at b + 0.44 and then rocks three times for 0.12 s each, ending at
// b + 0.8. The start position is read while building, so the mark must already be in place.
void UILavaActivityView::Jump(engine::Sequence& seq, float b, UILavaPlayer* mark, glm::vec3 target, bool landing,
                              UILavaStone* next) {
  constexpr float d = 0.8f, t1 = 0.15f * d, t2 = 0.2f * d;
  engine::Transform* t = &mark->transform();
  engine::RectTransform* sc = mark->scale_rect();
  const glm::vec3 cur = t->localPosition();
  const bool left = target.x <= cur.x;
  // The peak is 150 above the higher end, so the arc clears both: a jump from y 100 to y 300 peaks
  // at 450.
  const float top = std::max(cur.y, target.y);
  engine::Ref<UILavaPlayer> ref(mark);
  auto scaleAngle = [ref, sc](glm::vec3 s0, glm::vec3 s1, float a0, float a1) {
    // The tweens may outlive the mark, so they hold Refs and skip their step once it is gone.
    engine::Ref<engine::RectTransform> scr(sc);
    return [ref, scr, s0, s1, a0, a1](float p) {
      UILavaPlayer* m = ref.GetAlive();
      if (!m) return;
      if (engine::RectTransform* s = scr.GetAlive()) s->SetLocalScale(Mix(s0, s1, p));
      m->SetAngle(a0 + (a1 - a0) * p);
    };
  };
  seq.Insert(b, Progress(t1, engine::Ease::OutCubic, [ref, sc](float p) {
               if (ref.GetAlive() && sc) sc->SetLocalScale(Mix(kNormal, kTall, p));
             }));
  seq.InsertCallback(b + t1, [] { SoundMgr::Instance().PlaySound(AudioNames::SOUND_JUMP, 0.01f, 1.f); });
  seq.Insert(b + t1, Eased(engine::LocalMoveAxisTo(t, engine::Axis::X, (cur.x + target.x) / 2.f, t2), engine::Ease::Linear));
  seq.Insert(b + t1, Eased(engine::LocalMoveAxisTo(t, engine::Axis::Y, top + 150.f, t2), engine::Ease::OutCubic));
  seq.Insert(b + t1, Progress(t2, engine::Ease::InSine, scaleAngle(kWide, kNormal, UILavaPlayer::Tilt(left, 1), 0.f)));
  seq.Insert(b + t1 + t2, Eased(engine::LocalMoveAxisTo(t, engine::Axis::X, target.x, t2), engine::Ease::Linear));
  seq.Insert(b + t1 + t2, Eased(engine::LocalMoveAxisTo(t, engine::Axis::Y, target.y, t2), engine::Ease::InCubic));
  seq.Insert(b + t1 + t2, Progress(t2, engine::Ease::OutSine, scaleAngle(kNormal, kWide, 0.f, UILavaPlayer::Tilt(left, 0))));
  const float land = b + t1 + 2.f * t2;
  // The stone reacts to the player's own mark only; BuildReplay passes `landing` as true for that
  // one alone.
  if (landing && next) {
    engine::Ref<UILavaStone> stoneRef(next);
    seq.InsertCallback(land, [stoneRef] {
      if (UILavaStone* s = stoneRef.GetAlive()) s->PlayLanding();
    });
  }
  seq.Insert(land, Progress(t1, engine::Ease::InOutSine,
                            scaleAngle(kNormal, kNormal, UILavaPlayer::Tilt(left, 0), UILavaPlayer::Tilt(left, 1))));
  seq.Insert(land + t1, Progress(t1, engine::Ease::InOutSine,
                                 scaleAngle(kNormal, kNormal, UILavaPlayer::Tilt(left, 1), UILavaPlayer::Tilt(left, 0))));
  seq.Insert(land + 2.f * t1, Progress(t1, engine::Ease::InSine, scaleAngle(kNormal, kNormal, UILavaPlayer::Tilt(left, 0), 0.f)));
}

// Adds one fall and returns its end time: the mark sinks 60 units in 0.33 s, is thrown up 300 in
// 0.25 s and drops to the target. The returned time lets the caller find when the last faller is
// gone.
float UILavaActivityView::Fall(engine::Sequence& seq, float b, UILavaPlayer* mark, glm::vec3 target) {
  engine::Transform* t = &mark->transform();
  const glm::vec3 start = t->localPosition();
  const glm::vec3 sunk = start - glm::vec3(0.f, 60.f, 0.f);
  // Time to drop from the peak under a steady 9600 units per second squared. From y 0 the mark
  // sinks to -60 and peaks at 240; a target of -960 is 1200 below, so the drop takes sqrt(2400 /
  // 9600) = 0.5 s and the fall ends at b + 1.08. The inner max avoids the root of a negative
  // number when the target lies above the peak.
  const float fall = std::sqrt(std::max(0.f, 2.f * (sunk.y - target.y + 300.f) / 9600.f));
  engine::Ref<UILavaPlayer> ref(mark);
  seq.InsertCallback(b, [ref] {
    if (UILavaPlayer* m = ref.GetAlive()) m->SetMasked(true);
  });
  seq.Insert(b, Eased(engine::LocalMoveTo(t, sunk, 0.33f), engine::Ease::OutCubic));
  // The sideways move and the half turn span both the throw and the drop, so they end together
  // with the fall.
  seq.Insert(b + 0.33f, Eased(engine::LocalMoveAxisTo(t, engine::Axis::X, target.x, fall + 0.25f), engine::Ease::Linear));
  seq.Insert(b + 0.33f, Eased(engine::RotateZTo(t, target.x > start.x ? -180.f : 180.f, fall + 0.25f), engine::Ease::InQuad));
  seq.Insert(b + 0.33f, Eased(engine::LocalMoveAxisTo(t, engine::Axis::Y, sunk.y + 300.f, 0.25f), engine::Ease::OutQuad));
  seq.Insert(b + 0.58f, Eased(engine::LocalMoveAxisTo(t, engine::Axis::Y, target.y, fall), engine::Ease::InQuad));
  const float end = b + 0.58f + fall;
  seq.InsertCallback(end, [ref] {
    if (UILavaPlayer* m = ref.GetAlive()) {
      m->gameObject()->SetActive(false);
      m->ResetMark();
    }
  });
  return end;
}

void UILavaActivityView::ShowEffect(ParticleObject* fx, bool on) {
  if (engine::GameObject* root = EffectRootOf(fx)) root->SetActive(on);
}

// Lays out the whole replay in seconds from its start: the info panel until 0.4, the marks fading
// in until 0.8, then the jumps, the sinking stone with the fallers, the counters after a win, and
// the closing hint. It moves the board on by one stage from shownLavaStage.
void UILavaActivityView::BuildReplay(bool win) {
  using engine::Ease;
  if (engine::SequencePtr old = sequence_) old->Kill();
  sequence_ = engine::MakeSequence();
  engine::Sequence& seq = *sequence_;
  if (engine::RectTransform* info = Bind<engine::RectTransform>(kInfo)) {
    const float h = info->rect().height;
    info->SetAnchoredPosition(infoOrigin_ + glm::vec2(0.f, h));
    seq.Insert(0.f, Eased(engine::AnchorPosTo(info, infoOrigin_, 0.4f), Ease::OutBack));
  }
  if (engine::CanvasGroup* group = Bind<engine::CanvasGroup>(kPlayers)) {
    group->alpha = 0.f;
    seq.Insert(0.4f, Eased(engine::FadeTo(group, 1.f, 0.4f), Ease::OutSine));
  }
  // From here `pos` is the time at which the next piece starts.
  float pos = 0.8f;

  standing_.clear();
  falling_.clear();
  for (const auto& m : marks_)
    if (UILavaPlayer* mark = m.GetAlive(); mark && mark->gameObject()->activeSelf()) standing_.push_back(m);
  const int m = static_cast<int>(standing_.size());
  const int shown = std::clamp(LavaRecords::Get().shownLavaStage(), 0, 7);
  const int from = LavaRecords::Get().GetLavaStageMember(shown);
  const int to = LavaRecords::Get().GetLavaStageMember(std::min(7, shown + 1));
  UILavaStone* next = stone(std::min(7, shown + 1));

  // A win drops the marks above the new member count, capped at kMaxMarks: 8 marks and 5 members
  // give 3. A fail drops at most three and leaves at least one standing: 3 marks give 2.
  int fallers = win ? m - std::min(kMaxMarks, to) : std::min(3, m - 1);
  fallers = std::clamp(fallers, 0, std::max(0, win ? m - 1 : m));
  for (int k = 0; k < fallers && !standing_.empty(); ++k) {
    int at = 0;
    // A win draws from index 1 on, so the player's own mark stays. A fail takes index 0 first,
    // which is the own mark, and then others at random.
    if (win) at = engine::Random::Range(1, static_cast<int>(standing_.size()));
    else if (k > 0) at = engine::Random::Range(0, static_cast<int>(standing_.size()));
    if (win && standing_.size() < 2) break;
    falling_.push_back(standing_[static_cast<size_t>(at)]);
    standing_.erase(standing_.begin() + at);
  }
  // Sorted by drawing order, so that moving them to the end one by one later keeps their order
  // among themselves.
  std::sort(falling_.begin(), falling_.end(), [](const auto& a, const auto& b) {
    UILavaPlayer* x = a.GetAlive();
    UILavaPlayer* y = b.GetAlive();
    return (x ? x->transform().GetSiblingIndex() : 0) < (y ? y->transform().GetSiblingIndex() : 0);
  });
  // The fallen leave the shared list while the replay is being built, so cutting the animation
  // short does not bring them back.
  for (const auto& f : falling_)
    if (UILavaPlayer* mark = f.GetAlive(); mark && mark->data()) LavaRecords::Get().RemoveLavaShowData(mark->data());

  const int n = static_cast<int>(standing_.size());
  for (int k = 0; k < n; ++k) {
    UILavaPlayer* mark = standing_[static_cast<size_t>(k)].GetAlive();
    if (!mark || !next) continue;
    // The place in marks_, not the one in standing_, picks the stand point, so gaps left by the
    // fallers do not shift the others.
    const auto it = std::find_if(marks_.begin(), marks_.end(), [mark](const auto& r) { return r.GetAlive() == mark; });
    const int e = static_cast<int>(it - marks_.begin());
    const bool own = e == 0;
    Jump(seq, pos, mark, ToPlayerLocal(next->StandPoint(e)), own, next);
    // The next mark waits 0.64 s after the player's own jump, which has landed by 0.44. The rest
    // follow ever closer: of five, k = 1 adds 0.04 s and k = 4 adds 0.01 s.
    pos += own ? 0.64f : (1.f - static_cast<float>(k) / static_cast<float>(n)) * 0.05f;
  }
  // A jump lasts 0.8 s, so the last one is over before the old stone sinks.
  pos += 0.8f;
  // The sequence's callbacks capture no more than fits in a std::function's own buffer: it copies
  // a callback each time it runs one. The fallers are the view's list, kept until the next replay.
  seq.InsertCallback(pos, [this, shown] {
    for (const auto& f : falling_)
      if (UILavaPlayer* mark = f.GetAlive()) mark->transform().SetAsLastSibling();
    if (UILavaStone* s = stone(shown)) s->Sink();
  });
  float end = 0.f;
  const std::vector<int> offsets = FallOffsets(static_cast<int>(falling_.size()));
  engine::RectTransform* root = rect();
  // Adding 200 before halving puts the target 100 units below the lower edge of a root with a
  // central pivot: a height of 1920 gives -1060.
  const float bottom = root ? -(root->rect().height + 200.f) / 2.f : -1160.f;
  for (size_t i = 0; i < falling_.size(); ++i) {
    UILavaPlayer* mark = falling_[i].GetAlive();
    if (!mark) continue;
    // One unit of the offset is 100 units of the reference layout.
    const glm::vec3 here = mark->transform().localPosition();
    const glm::vec3 target{here.x + static_cast<float>(offsets[i]) * 100.f,
                           ToPlayerLocal(root ? root->TransformPoint({0.f, bottom, 0.f}) : glm::vec3(0.f, bottom, 0.f)).y, 0.f};
    end = std::max(end, Fall(seq, pos, mark, target));
  }

  engine::RichText* levels = Bind<engine::RichText>(kLevelsCount);
  engine::RichText* players = Bind<engine::RichText>(kPlayersCount);
  // Kept in members so that the counter callbacks need to capture only `this` and a number.
  levelsText_ = engine::Ref<engine::RichText>(levels);
  playersText_ = engine::Ref<engine::RichText>(players);
  float hintAt = end;
  if (win) {
    const float p = end;
    // Both counters start from the old values, and the new ones appear during the replay.
    SetCounter(levels, shown, 7);
    if (levels) {
      seq.Insert(p, Eased(engine::ScaleTo(&levels->transform(), 1.1f, 0.25f), Ease::OutBack));
      // The number changes when the text is at its largest, between growing and shrinking.
      seq.InsertCallback(p + 0.25f, [this, shown] { SetCounter(levelsText_.GetAlive(), shown + 1, 7); });
      seq.Insert(p + 0.5f, Eased(engine::ScaleTo(&levels->transform(), 1.f, 0.25f), Ease::InBack));
    }
    seq.InsertCallback(p + 0.5f, [this] { ShowEffect(levelFx_, true); });
    seq.InsertCallback(p + 1.5f, [this] { ShowEffect(levelFx_, false); });
    // Starts as the stage counter finishes shrinking, so the two counters move one after the
    // other.
    const float q = p + 0.75f;
    SetCounter(players, from, 100);
    if (players) {
      seq.Insert(q, Eased(engine::ScaleTo(&players->transform(), 1.1f, 0.25f), Ease::OutBack));
      seq.Insert(q + 0.25f,
                 Eased(engine::IntFromTo(from, to, 0.5f, [this](int v) { SetCounter(playersText_.GetAlive(), v, 100); }),
                       Ease::InCubic));
      // Writes the exact end value when the count ends. SetCounter skips the write if it is
      // already there.
      seq.InsertCallback(q + 0.75f, [this, to] { SetCounter(playersText_.GetAlive(), to, 100); });
      seq.Insert(q + 0.75f, Eased(engine::ScaleTo(&players->transform(), 1.f, 0.25f), Ease::InBack));
    }
    seq.InsertCallback(q + 0.75f, [this] { ShowEffect(playerFx_, true); });
    seq.InsertCallback(q + 1.75f, [this] { ShowEffect(playerFx_, false); });
    // The player counter is back to its size at this moment. After a fail the hint comes with the
    // end of the last fall instead.
    hintAt = q + 1.f;
  }
  if (engine::RectTransform* hint = Bind<engine::RectTransform>(kBgCloseText)) {
    hint->SetLocalScale(glm::vec3(0.f));
    seq.Insert(hintAt, Eased(engine::ScaleTo(hint, 1.f, 0.5f), Ease::OutBack, 1.1f));
  }
  engine::Ref<UILavaActivityView> self(this);
  // Runs at the natural end and also when OnBgClose completes the replay early. Hiding and
  // resetting the fallers repeats what Fall does at its end, and doing it twice leaves the same
  // state.
  sequence_->OnComplete([self, shown] {
    UILavaActivityView* v = self.GetAlive();
    if (!v) return;
    v->sequence_.reset();
    for (const auto& f : v->falling_)
      if (UILavaPlayer* mark = f.GetAlive()) {
        mark->gameObject()->SetActive(false);
        mark->ResetMark();
      }
    // Stone 0 is left out, so its effect is not switched off here.
    if (shown > 0)
      if (UILavaStone* s = v->stone(shown)) s->HideEffect();
  });
  engine::LinkTo(sequence_.get(), gameObject());
}

// ---------------------------------------------------------------- controls

void UILavaActivityView::ShowBubble(engine::RectTransform* target, const std::string& key, engine::Args args, bool up,
                                    glm::vec2 offset) {
  ShowBubbleParam p;
  p.target = engine::Ref<engine::RectTransform>(target);
  p.key = key;
  p.args = std::move(args);
  p.dir = up ? ShowBubbleParam::BubbleDir::Up : ShowBubbleParam::BubbleDir::Down;
  p.offset = offset;
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

// Stone i stands for stage i. At stage 3, stone 3 tells how many players are left, stone 5 gives
// the general hint and stone 0 stays silent; stone 0 speaks only at stage 0. GuideTask calls this
// too, for its first two steps.
void UILavaActivityView::OnStoneClick(int i) {
  Log::Info(engine::FormatComposite("Click Stone {0}", {i}));
  const int s = PDS::GetInt(K::LavaActivityStage);
  UILavaStone* st = stone(i);
  engine::RectTransform* at = st ? st->bubblePos() : nullptr;
  if (i != 0 && i == s) ShowBubble(at, "LavaActivityPlayerLeftHint", {LavaRecords::Get().GetLavaStageMember(i)}, true, {0.f, 0.f});
  else if (i != 0) ShowBubble(at, "LavaActivityStageHint", {}, true, {0.f, 0.f});
  else if (s == 0) ShowBubble(at, "LavaActivityBeginHint", {}, true, {0.f, 0.f});
}

void UILavaActivityView::OnTreasureClick() {
  engine::RectTransform* target = Bind<engine::RectTransform>(kTreasure);
  // In the upper half of the screen the bubble opens downwards, otherwise upwards. A missing
  // target counts as not being in the upper half.
  const bool upper = target && GameUtil::IsInUpperHalf(GetCanvas(), target);
  ShowBubble(target, "LavaActivityAwardHint", {}, !upper, {0.f, target ? target->rect().height / 2.f : 0.f});
}

void UILavaActivityView::OnInfo() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().OpenView<UIViews::LavaIntro>();
}

// Shared exit of the close button, the back key, the background and the completion task. The flag
// lets the first of them through, so two in one frame do not leave twice. A win goes to the main
// scene, while the other modes just close the view.
void UILavaActivityView::Leave() {
  if (leaving_) return;
  leaving_ = true;
  if (mode_ == Mode::Win) SceneSwitcher::SwitchScene(SceneId::Main, {});
  else UIMgr::Instance().CloseView(ViewIds::LavaActivity);
}

void UILavaActivityView::OnCloseButton() {
  GameUtil::PlayButtonClick();
  Leave();
}

bool UILavaActivityView::OnBackKey() {
  Leave();
  // Reports the key as handled even when Leave had already run.
  return true;
}

void UILavaActivityView::OnBgClose() {
  // Killing the replay completes it at once (counters, fallers, the opening's last steps).
  if (engine::SequencePtr seq = sequence_) {
    // Runs the completion callback, which clears sequence_; the local copy keeps the sequence
    // alive through the call.
    seq->Complete();
    // The stage has been shown, even if the view leaves before its opening task resumes.
    LavaRecords::Get().shownLavaStage() = PDS::GetInt(K::LavaActivityStage);
  }
  // At stage 7 the tap only ends the replay. OpeningTask then goes on to the completion popup, and
  // CompletionTask does the leaving. Up to stage 6 the same tap also leaves.
  if (PDS::GetInt(K::LavaActivityStage) <= 6) Leave();
}

// Called from both OnClose and OnCleanup, and a second call finds nothing left to stop. The tasks
// stop before the sequence that the opening may be waiting for is killed.
void UILavaActivityView::StopAll() {
  task_.Stop();
  complete_.Stop();
  if (engine::SequencePtr seq = sequence_) seq->Kill();
  sequence_.reset();
  // The back key is released only if the guide locked it, so a lock set elsewhere is not lifted.
  if (guideRunning_) {
    UIMgr::Instance().BackKeyLocked = false;
    guideRunning_ = false;
  }
}

void UILavaActivityView::OnClose() {
  // A guide cut short leaves its pieces where they belong.
  if (guideRunning_) {
    const std::string s0 = StonePath(0), s4 = StonePath(4);
    Reparent(s0.c_str(), BindObject(StonePosPath(0)) ? &BindObject(StonePosPath(0))->transform() : nullptr, false);
    Reparent(s4.c_str(), BindObject(StonePosPath(4)) ? &BindObject(StonePosPath(4))->transform() : nullptr, false);
    Reparent(kPlayers, BindObject(kPlayerRoot) ? &BindObject(kPlayerRoot)->transform() : nullptr, false);
    Reparent(kAward, BindObject(kBg) ? &BindObject(kBg)->transform() : nullptr, false);
    Show(BindObject(kGuideShow), false);
    Show(BindObject(kGuideClick), false);
  }
  StopAll();
  // Closing counts as having seen the result, so the next open starts from the stored stage even
  // if the replay was cut short.
  LavaRecords::Get().shownLavaStage() = PDS::GetInt(K::LavaActivityStage);
  if (engine::Canvas* main = Bind<engine::Canvas>(kMain)) main->SetEnabled(false);
  if (hidBanner_) SDKInterface::ShowBanner();
  hidBanner_ = false;
}

void UILavaActivityView::OnCleanup() {
  StopAll();
  ForgetBindings();
}

void LavaActivityViewController::OnParams(const Params& params) {
  UILavaActivityView* v = view();
  if (!v) return;
  // Mode 1 is a win and 2 a fail; any other number opens the normal board.
  const int m = params.mode;
  v->SetMode(m == 1 ? UILavaActivityView::Mode::Win : m == 2 ? UILavaActivityView::Mode::Fail : UILavaActivityView::Mode::Normal);
}

bool LavaActivityViewController::OnBackKey(ViewId) {
  UILavaActivityView* v = view();
  // Without a view the key is reported as not handled.
  return v ? v->OnBackKey() : false;
}

void RegisterLavaActivityView(ComponentRegistry& registry) {
  registry.Register<UILavaActivityView>("UILavaActivityView");
  registry.Register<UILavaStone>("UILavaStone");
  ViewRegistry::Register<LavaActivityViewController>(ViewIds::LavaActivity);
}
