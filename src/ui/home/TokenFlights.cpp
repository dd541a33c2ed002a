/*
 * Runs the token flights of the home page and the short scale effects on its entries and buttons.
 * FlyTokens picks a flight by count: up to 10 tokens fly one by one, more than 10 as a single
 * token with a number. Both kinds take widgets from the pools in flights_, put their tweens and
 * callbacks on one sequence and wait for it to end. A FlightHold reached by the callbacks records
 * what was given back, so a finished flight and a stopped one both return a widget once. Landing
 * tokens call BumpEntry, which keeps one running bump per entry rect.
 */
#include "src/ui/home/TokenFlights.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/Log.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_ENTRY_COLLECT_ARRIVE.h"
#include "src/core/res/names/AudioName/SOUND_ENTRY_COLLECT_SHOW.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SHOW_ENTRY_COLLECT.h"
#include "src/core/res/names/PrefabName/UI_MAIN_SHOW_ENTRY_COLLECT_CNT.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/ui/home/UIMainHomePageWidget.h"

// ---- the token and label widgets ----

void UIMainShowEntryCollectWidget::Setup(SpriteName sprite, int count, float scale) {
  if (engine::UIImage* img = show_img()) {
    ResMgr* res = ResMgr::InstanceIfAlive();
    img->SetSprite(res ? res->GetSprite(sprite) : nullptr);
    // The native size is restored before scaling, so the scale does not build up when a pooled
    // token is set up again: a 100-unit sprite at scale 0.8 is 80 each time.
    img->SetNativeSize();
    if (auto* r = dynamic_cast<engine::RectTransform*>(&img->transform())) r->SetSizeDelta(r->sizeDelta() * scale);
  }
  // A count below 2 clears the text, since a pooled token may still carry the number of an earlier
  // FlyTokensAsOne flight.
  if (engine::RichText* t = count_tmpu()) t->SetText(count >= 2 ? engine::FormatComposite("+{0}", {count}) : std::string());
}

void UIMainShowEntryCollectWidget::SetAlpha(float alpha) { UIUtil::SetAlpha(show_img(), alpha); }

void UIMainShowEntryCollectCnt::SetCount(int count) {
  if (engine::RichText* t = cnt_tmpu()) t->SetText(engine::FormatComposite("+{0}", {count}));
}

void UIMainShowEntryCollectCnt::SetAlpha(float alpha) { UIUtil::SetAlpha(cnt_tmpu(), alpha); }

void RegisterTokenWidgets(ComponentRegistry& registry) {
  registry.Register<UIMainShowEntryCollectWidget>("UIMainShowEntryCollectWidget");
  registry.Register<UIMainShowEntryCollectCnt>("UIMainShowEntryCollectCnt");
}

// ---- pools ----

namespace {

// Takes the oldest pooled widget that is still alive, dropping dead references on the way, and
// instantiates the prefab under the layer only when none is left. Returns null when a new one is
// needed but the layer, the template or the component is missing. A reused widget keeps the look
// of its last use, so the flights reset alpha, scale and position themselves.
template <class W>
W* TakeFromPool(std::deque<engine::Ref<W>>& pool, engine::RectTransform* layer, PrefabName prefab, int& made) {
  W* w = nullptr;
  while (!pool.empty() && !w) {
    w = pool.front().GetAlive();
    pool.pop_front();
  }
  if (!w) {
    if (!layer) return nullptr;
    ResMgr* res = ResMgr::InstanceIfAlive();
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(prefab) : nullptr;
    engine::GameObject* go = tpl ? tpl->Instantiate(layer->gameObject()) : nullptr;
    w = go ? go->GetComponent<W>() : nullptr;
    if (!w) {
      if (go) engine::GameObject::Destroy(go);
      Log::ErrorFormat("UIMainHomePageWidget: no flight template {0}", {static_cast<int>(prefab)});
      return nullptr;
    }
    // Counts new instances only. Both pools pass tokensMade, so it sums tokens and labels; Bind
    // runs once per instance and not on reuse.
    ++made;
    w->Bind();
  }
  w->gameObject()->SetActive(true);
  return w;
}

// Hides the widget and queues it at the back. Null is ignored, and so is a widget already in the
// pool: pooled twice, it would be handed to two flights at once.
template <class W>
void GiveToPool(std::deque<engine::Ref<W>>& pool, W* w) {
  if (!w) return;
  for (const auto& p : pool)
    if (p.Get() == w) return;
  w->gameObject()->SetActive(false);
  pool.emplace_back(w);
}

void PlayFlightSound(AudioName id) { SoundMgr::Instance().PlaySound(id, 0.01f, 1.f); }

// Returns the tween it was given, so a tween can be built and eased inside a call to Insert or
// Append.
template <class T>
T Eased(T tween, engine::Ease ease) {
  tween->SetEase(ease);
  return tween;
}

// What one flight holds: its sequence and the tokens and label it took. A flight that is stopped
// before its end (its task stopped with the queue run) kills the sequence and gives back every
// token and label it has not given back yet; tokens it gave back are not touched again, since
// another flight may already have taken them.
struct FlightHold {
  engine::Ref<UIMainHomePageWidget> page;
  engine::SequencePtr sequence;
  std::vector<std::pair<engine::Ref<UIMainShowEntryCollectWidget>, bool>> tokens;  // token, given back
  engine::Ref<UIMainShowEntryCollectCnt> label;
  bool labelBack = false;

  void GiveBackToken(size_t i) {
    if (i >= tokens.size() || tokens[i].second) return;
    // Marked before the release, so the arrival callback and Abort cannot both return the same
    // token.
    tokens[i].second = true;
    if (UIMainHomePageWidget* p = page.GetAlive()) p->tokenFlights().ReleaseToken(tokens[i].first.GetAlive());
  }
  void GiveBackLabel() {
    if (labelBack) return;
    labelBack = true;
    if (UIMainHomePageWidget* p = page.GetAlive()) p->tokenFlights().ReleaseCountLabel(label.GetAlive());
  }
  // Kills the sequence first, so that no tween goes on moving a widget that is back in the pool.
  // Kill(false) ends it without completing it, unlike the Kill(true) in StopEntryBump. After a
  // normal end the flags are already set and the loop changes nothing.
  void Abort() {
    if (sequence && sequence->IsActive()) sequence->Kill(false);
    for (size_t i = 0; i < tokens.size(); ++i) GiveBackToken(i);
    if (label) GiveBackLabel();
  }
};

// Lives in the routine's frame, so its destructor runs both when the flight ends and when the
// routine is destroyed while it waits.
struct FlightGuard {
  std::shared_ptr<FlightHold> hold;
  ~FlightGuard() {
    if (hold) hold->Abort();
  }
};

}  // namespace

UIMainShowEntryCollectWidget* HomeTokenFlightsPart::TakeToken() {
  return TakeFromPool(flights_.tokens, page_.binder_.Rect(page_.kShow), PrefabNames::UI_MAIN_SHOW_ENTRY_COLLECT, flights_.tokensMade);
}

void HomeTokenFlightsPart::ReleaseToken(UIMainShowEntryCollectWidget* token) { GiveToPool(flights_.tokens, token); }

UIMainShowEntryCollectCnt* HomeTokenFlightsPart::TakeCountLabel() {
  return TakeFromPool(flights_.labels, page_.binder_.Rect(page_.kShow), PrefabNames::UI_MAIN_SHOW_ENTRY_COLLECT_CNT, flights_.tokensMade);
}

void HomeTokenFlightsPart::ReleaseCountLabel(UIMainShowEntryCollectCnt* label) { GiveToPool(flights_.labels, label); }

engine::RectTransform* UIMainHomePageWidget::FindRect(std::string_view path) const {
  engine::GameObject* go = gameObject()->Find(path);
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

// ---- positions ----

glm::vec2 HomeTokenFlightsPart::ToFlightPoint(engine::RectTransform* a, engine::RectTransform* b) {
  if (!b) b = page_.binder_.Rect(page_.kShow);
  if (!flights_.FlightCamera)
    if (UIViewBase* main = UIMgr::Instance().GetView<UIViewBase>(ViewIds::Main))
      if (engine::Canvas* c = main->GetCanvas()) flights_.FlightCamera = engine::Ref<engine::Canvas>(c);
  engine::Canvas* canvas = flights_.FlightCamera.GetAlive();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  // Without a camera or one of the rects the result is (0, 0), which the flights use like any
  // other point.
  if (!cam || !a || !b) return {0.f, 0.f};
  // Goes from world to screen and from there into the local space of b, so the two rects need no
  // common parent or scale.
  const glm::vec2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, a->position());
  glm::vec2 local{0.f};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(b, screen, cam, local);
  return local;
}

// ---- flights ----

engine::Routine HomeTokenFlightsPart::FlyTokens(TokenFlight flight) {
  flights_.UsedCells.clear();
  const float scale = flight.iconScale * page_.entries_.EntryFitScale;
  // The index is taken before the check below, so a flight that shows nothing still uses up its
  // slot: if the first flight is skipped, the second starts at 0.3 s and not at 0.
  const int index = flights_.FlightIndex++;
  // An entry the page does not show has nowhere to land: nothing flies.
  if (!flight.target || flight.count <= 0) co_return;
  if (flight.count <= 10) co_yield FlyTokensSeparately(std::move(flight), index, scale);
  else co_yield FlyTokensAsOne(std::move(flight), index, scale);
}

// Builds the whole sequence before the routine first suspends. Token i starts at t0 + 0.15 * i and
// lands 0.781 s later: in the flight with index 1, token 2 starts at 0.6 s and lands at 1.381 s.
engine::Routine HomeTokenFlightsPart::FlyTokensSeparately(TokenFlight flight, int index, float scale) {
  const glm::vec2 P = ToFlightPoint(flight.target.GetAlive());
  const glm::vec2 O = flight.offset;
  const float t0 = 0.3f * static_cast<float>(index);
  // The frame owns the hold while the callbacks keep weak pointers to it. The hold owns the
  // sequence and the sequence owns its callbacks, so strong pointers would close a cycle and keep
  // all of them alive.
  FlightGuard guard{std::make_shared<FlightHold>()};
  std::shared_ptr<FlightHold> hold = guard.hold;
  hold->page = engine::Ref<UIMainHomePageWidget>(&page_);
  engine::SequencePtr seq = engine::MakeSequence();
  hold->sequence = seq;
  if (flight.onStart) seq->InsertCallback(t0, flight.onStart);

  float labelX = 0.f;
  bool haveX = false;
  engine::Ref<UIMainHomePageWidget> self(&page_);
  for (int i = 0; i < flight.count; ++i) {
    UIMainShowEntryCollectWidget* token = TakeToken();
    if (!token) break;
    // The callback below keeps this index and not a pointer into tokens, because the vector may
    // reallocate as it grows.
    const size_t slot = hold->tokens.size();
    hold->tokens.emplace_back(engine::Ref<UIMainShowEntryCollectWidget>(token), false);
    engine::RectTransform* r = token->rect();
    r->SetAsFirstSibling();  // drawn behind the earlier ones
    token->Setup(flight.sprite, 0, scale);
    // Invisible until the fade at t. The scale is reset too, since a reused token may come from a
    // flight that was stopped in mid-squash.
    token->SetAlpha(0.f);
    r->SetLocalScale(glm::vec3(1.f));

    glm::ivec2 cell{0, 0};
    // The first token takes the middle cell, the others random ones. Cells are 10 units wide and
    // the 0.5 aims at their centre: cell (2, -3) gives +25 and -25 from P + O.
    if (i > 0) cell = {engine::Random::Range(-5, 5), engine::Random::Range(-5, 5)};
    glm::vec2 start{P.x + O.x + (static_cast<float>(cell.x) + 0.5f) * 10.f, P.y + O.y + (static_cast<float>(cell.y) + 0.5f) * 10.f};
    auto& used = flights_.UsedCells;
    // A cell this flight has already used is not picked anew; the token is shifted by up to 10
    // units on each axis instead, so no retry is needed however full the grid gets.
    if (std::find(used.begin(), used.end(), cell) != used.end()) {
      start.x += engine::Random::Range(-10.f, 10.f);
      start.y += engine::Random::Range(-10.f, 10.f);
    } else {
      used.push_back(cell);
    }
    r->SetAnchoredPosition(start);
    // Remembers the outermost start for the label: the largest x when O.x is positive, otherwise
    // the smallest.
    if (!haveX || (O.x > 0.f ? start.x > labelX : start.x < labelX)) labelX = start.x;
    haveX = true;

    const float t = t0 + 0.15f * static_cast<float>(i);
    seq->InsertCallback(t, [] { PlayFlightSound(AudioNames::SOUND_ENTRY_COLLECT_SHOW); });
    if (engine::UIImage* img = token->show_img()) seq->Insert(t, Eased(engine::FadeTo(img, 1.f, 0.15f), engine::Ease::InSine));
    struct Squash {
      float at;
      glm::vec2 to;
      float over;
      engine::Ease ease;
    };
    // Two squashes, from 0.05 to 0.282 s and from 0.382 to 0.58 s after t. Each step begins where
    // the one before ends (0.05 + 0.066 = 0.116), apart from the 0.1 s rest after the third, so no
    // two scale tweens overlap. Change a start or a length and its neighbours must follow.
    for (const Squash& s : {Squash{0.05f, {1.08f, 0.938f}, 0.066f, engine::Ease::OutCubic},
                            Squash{0.116f, {0.95f, 1.03f}, 0.1f, engine::Ease::InOutCubic},
                            Squash{0.216f, {1.f, 1.f}, 0.066f, engine::Ease::OutCubic},
                            Squash{0.382f, {1.1f, 0.928f}, 0.066f, engine::Ease::OutCubic},
                            Squash{0.448f, {0.916f, 1.122f}, 0.066f, engine::Ease::InCubic},
                            Squash{0.514f, {1.f, 1.f}, 0.066f, engine::Ease::OutSine}})
      seq->Insert(t + s.at, Eased(engine::ScaleTo(r, glm::vec3(s.to, 1.f), s.over), s.ease));
    // X moves evenly for 0.3 s while Y takes 0.15 s to reach 50 units above P.y + O.y and 0.15 s
    // to come down to the target, which gives an arc. It begins while the second squash is still
    // running.
    seq->Insert(t + 0.481f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::X, P.x, 0.3f), engine::Ease::Linear));
    seq->Insert(t + 0.481f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::Y, P.y + O.y + 50.f, 0.15f), engine::Ease::OutCubic));
    seq->Insert(t + 0.631f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::Y, P.y, 0.15f), engine::Ease::InCubic));
    std::weak_ptr<FlightHold> weak = hold;
    // Due when the last move ends (0.631 + 0.15 = 0.781). The token goes back at once, so another
    // flight can take it while the rest of this one is still in the air.
    seq->InsertCallback(t + 0.781f, [self, weak, slot, onArrival = flight.onArrival, bump = flight.bump] {
      if (onArrival) onArrival();
      UIMainHomePageWidget* page = self.GetAlive();
      if (page) page->tokenFlights().BumpEntry(bump.GetAlive());
      if (auto h = weak.lock()) h->GiveBackToken(slot);
      PlayFlightSound(AudioNames::SOUND_ENTRY_COLLECT_ARRIVE);
    });
  }

  if (flight.count > 1)
    if (UIMainShowEntryCollectCnt* label = TakeCountLabel()) {
      hold->label = engine::Ref<UIMainShowEntryCollectCnt>(label);
      engine::RectTransform* r = label->rect();
      label->SetCount(flight.count);
      r->SetLocalScale(glm::vec3(0.f));
      label->SetAlpha(0.f);
      const float y = P.y + O.y;
      r->SetAnchoredPosition({labelX, y});
      // The label appears at 0.35 of the time of the last landing: with t0 = 0 and 5 tokens, 0.35
      // * (0.6 + 0.781) is about 0.48 s.
      const float T = 0.35f * (t0 + 0.15f * static_cast<float>(flight.count - 1) + 0.781f);
      engine::Ref<UIMainShowEntryCollectCnt> ref(label);
      auto alpha = [ref](float a) {
        if (UIMainShowEntryCollectCnt* l = ref.GetAlive()) l->SetAlpha(a);
      };
      seq->Insert(T, Eased(engine::FloatFromTo(0.f, 1.f, 0.2f, alpha), engine::Ease::OutCubic));
      seq->Insert(T, Eased(engine::ScaleTo(r, 1.18f, 0.2f), engine::Ease::OutSine));
      seq->Insert(T + 0.2f, Eased(engine::ScaleTo(r, 1.f, 0.15f), engine::Ease::InSine));
      seq->Insert(T + 0.55f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::Y, y + 50.f, 0.45f), engine::Ease::InQuart));
      seq->Insert(T + 0.65f, Eased(engine::FloatFromTo(1.f, 0.f, 0.35f, alpha), engine::Ease::InQuart));
      std::weak_ptr<FlightHold> weak = hold;
      seq->InsertCallback(T + 0.9f, [weak] {
        if (auto h = weak.lock()) h->GiveBackLabel();
      });
    }
  co_yield engine::WaitForTween(seq);
}

// One token stands for the whole count. It grows in over 0.5 s, rests until 0.8 s and lands at t0
// + 1.1 s, so index 2 lands at 1.7 s. onArrival runs once here, not once per unit of count as in
// FlyTokensSeparately.
engine::Routine HomeTokenFlightsPart::FlyTokensAsOne(TokenFlight flight, int index, float scale) {
  const glm::vec2 P = ToFlightPoint(flight.target.GetAlive());
  const glm::vec2 O = flight.offset;
  const float t0 = 0.3f * static_cast<float>(index);
  FlightGuard guard{std::make_shared<FlightHold>()};
  std::shared_ptr<FlightHold> hold = guard.hold;
  hold->page = engine::Ref<UIMainHomePageWidget>(&page_);
  UIMainShowEntryCollectWidget* token = TakeToken();
  // With no token to show, both callbacks still run, at once and without the stagger, so work tied
  // to the arrival is not lost.
  if (!token) {
    if (flight.onStart) flight.onStart();
    if (flight.onArrival) flight.onArrival();
    co_return;
  }
  hold->tokens.emplace_back(engine::Ref<UIMainShowEntryCollectWidget>(token), false);
  engine::RectTransform* r = token->rect();
  token->Setup(flight.sprite, flight.count, scale);
  // Here the zero scale hides the token until t0. Alpha is set to full because a reused token may
  // have been left half faded.
  token->SetAlpha(1.f);
  r->SetAnchoredPosition({P.x + O.x, P.y + O.y});
  r->SetLocalScale(glm::vec3(0.f));
  engine::SequencePtr seq = engine::MakeSequence();
  hold->sequence = seq;
  if (flight.onStart) seq->InsertCallback(t0, flight.onStart);
  seq->Insert(t0, Eased(engine::ScaleTo(r, 1.f, 0.5f), engine::Ease::OutBack));
  seq->Insert(t0 + 0.8f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::X, P.x, 0.3f), engine::Ease::Linear));
  seq->Insert(t0 + 0.8f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::Y, P.y + O.y + 50.f, 0.15f), engine::Ease::OutCubic));
  seq->Insert(t0 + 0.95f, Eased(engine::AnchorPosAxisTo(r, engine::Axis::Y, P.y, 0.15f), engine::Ease::InCubic));
  engine::Ref<UIMainHomePageWidget> self(&page_);
  std::weak_ptr<FlightHold> weak = hold;
  seq->OnComplete([self, weak, onArrival = flight.onArrival, bump = flight.bump] {
    if (auto h = weak.lock()) h->GiveBackToken(0);
    if (UIMainHomePageWidget* page = self.GetAlive()) page->tokenFlights().BumpEntry(bump.GetAlive());
    if (onArrival) onArrival();
  });
  co_yield engine::WaitForTween(seq);
}

// ---- entry bumps and button bounces ----

void HomeTokenFlightsPart::BumpEntry(engine::RectTransform* rect) {
  if (!rect) return;
  StopEntryBump(rect);
  const uint64_t key = engine::TargetId(rect);
  // The tweens only change *f; apply writes it to the rect as each half ends, after 0.05 s and 0.1
  // s. The scale is worked out from the page's fit scale at that moment and not from the rect's
  // own scale, so repeated bumps cannot drift: a fit of 0.8 gives 0.744, then 0.8 again.
  auto f = std::make_shared<float>(1.f);
  engine::Ref<engine::RectTransform> ref(rect);
  engine::Ref<UIMainHomePageWidget> self(&page_);
  auto apply = [ref, self, f] {
    engine::RectTransform* r = ref.GetAlive();
    UIMainHomePageWidget* page = self.GetAlive();
    if (r && page) r->SetLocalScale(glm::vec3(*f * page->entries().EntryFitScale * 1.f));
  };
  engine::SequencePtr seq = engine::MakeSequence();
  auto down = engine::FloatFromTo(1.f, 0.93f, 0.05f, [f](float v) { *f = v; });
  down->SetEase(engine::Ease::Linear);
  down->OnComplete(apply);
  auto up = engine::FloatFromTo(0.93f, 1.f, 0.05f, [f](float v) { *f = v; });
  up->SetEase(engine::Ease::Linear);
  up->OnComplete(apply);
  seq->Append(down);
  seq->Append(up);
  // Used only for comparison. A shared pointer captured by the sequence's own callback would make
  // the sequence own itself.
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, key, raw] {
    // The bump's own end only forgets it; StopEntryBump completes a bump that is still running.
    UIMainHomePageWidget* page = self.GetAlive();
    if (!page) return;
    // A newer bump may be stored under this key by now, so the entry is erased only if it still
    // holds this sequence.
    auto it = page->flights().EntryBumps.find(key);
    if (it != page->flights().EntryBumps.end() && it->second.get() == raw) page->flights().EntryBumps.erase(it);
  });
  flights_.EntryBumps[key] = seq;
}

void HomeTokenFlightsPart::StopEntryBump(engine::RectTransform* rect) {
  if (!rect) return;
  auto it = flights_.EntryBumps.find(engine::TargetId(rect));
  if (it == flights_.EntryBumps.end()) return;
  // Moved out and erased before the kill, because completing the sequence can run the OnComplete
  // set in BumpEntry, which searches the same map.
  engine::SequencePtr seq = std::move(it->second);
  flights_.EntryBumps.erase(it);
  if (seq && seq->IsActive()) seq->Kill(true);
}

namespace {

void Bounce(engine::RectTransform* button, engine::SequencePtr& field) {
  if (!button) return;
  engine::Ref<engine::GameObject> go = button->gameObject()->ref();
  auto animatorOn = [go](bool on) {
    if (engine::GameObject* g = go.GetAlive())
      if (auto* a = g->GetComponent<engine::Animator>()) a->SetEnabled(on);
  };
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(Eased(engine::ScaleTo(button, 0.93f, 0.05f), engine::Ease::Linear));
  seq->Append(Eased(engine::ScaleTo(button, 1.f, 0.05f), engine::Ease::Linear));
  // Off during the bounce, so that a clip driving the scale cannot write over the tween.
  // Completion turns it on again.
  animatorOn(false);
  seq->OnComplete([animatorOn] { animatorOn(true); });
  field = seq;
}

}  // namespace

void HomeTokenFlightsPart::PlayLevelButtonBounce() {
  // RefreshLevelButton shows one of the two play buttons; the bounce goes to the one in view.
  engine::GameObject* small = page_.binder_.Object(page_.kPlayGo);
  Bounce(page_.binder_.Rect(small && small->activeSelf() ? page_.kPlayBtn : page_.kPlayBigBtn), flights_.levelBounce);
}

void HomeTokenFlightsPart::PlayGraduateButtonBounce() { Bounce(page_.binder_.Rect(page_.kGraduateBtn), flights_.graduateBounce); }

void HomeTokenFlightsPart::PlayStarChestButtonBounce() { Bounce(page_.binder_.Rect(page_.kStarChestBtn), flights_.starChestBounce); }
