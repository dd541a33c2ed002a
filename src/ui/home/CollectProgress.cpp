// The collect activity on the home page: what the player collected in levels pops up at the
// banner, flies into the banner's item and is poured into the activity's tasks one bar step at a
// time. Every counter change is written to the store and sent to the backend at once, one field
// per save, in the order the steps make them.
#include "src/ui/home/CollectProgress.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "src/core/gameutil/BezierMove.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/res/names/AudioName/SOUND_PRO_COMPLETE.h"
#include "src/core/res/names/AudioName/SOUND_STAR_ARRIVE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
namespace P = HomePaths;

namespace {

// The first argument of the collect claim view.
enum class CollectClaimMode { SingleShow = 0, SingleClaim = 1, MultiAward = 2 };

engine::RectTransform* NewRect(const std::string& name, engine::RectTransform* parent, glm::vec2 size) {
  engine::GameObject* go = engine::GameObject::CreateWithTransform<engine::RectTransform>(name, parent ? parent->gameObject() : nullptr);
  auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition({0.f, 0.f});
  return rt;
}

engine::RichText* NewLabel(engine::RectTransform* parent, glm::vec2 pos, float size) {
  engine::RectTransform* rt = NewRect("count_tmpu", parent, {120.f, 50.f});
  rt->SetAnchoredPosition(pos);
  auto* t = rt->gameObject()->AddComponent<engine::RichText>();
  t->SetFontSize(size);
  t->SetFontSizeMax(size);
  t->SetAlignment(engine::TextAlignment::MiddleCenter);
  t->raycastTarget = false;
  return t;
}

using InputBlock = ScopedInputBlock;

void Save(const char* field, int value) { Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{field, value}}); }

void Store(K key, const char* field, int value) {
  PDS::SetInt(key, value);
  Save(field, value);
}

// The point of `target` in the anchored space of a child of `parent`.
glm::vec2 PointIn(engine::RectTransform* target, engine::RectTransform* parent) {
  if (!target || !parent) return {0.f, 0.f};
  const glm::vec3 local = parent->InverseTransformPoint(target->position());
  return {local.x, local.y};
}

}  // namespace

// ---- banner widgets ----

std::shared_ptr<CollectBannerAward> CollectBannerAward::Create(engine::RectTransform* parent, float scale) {
  auto w = std::make_shared<CollectBannerAward>();
  engine::RectTransform* rt = NewRect("collect_award", parent, {140.f, 140.f});
  rt->SetLocalScale(glm::vec3(scale));
  auto* icon = rt->gameObject()->AddComponent<engine::UIImage>();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  icon->SetEnabled(false);  // nothing to show until an award is set
  w->rect_ = engine::Ref<engine::RectTransform>(rt);
  w->icon_ = engine::Ref<engine::UIImage>(icon);
  w->count_ = engine::Ref<engine::RichText>(NewLabel(rt, {30.f, -50.f}, 44.f));
  return w;
}

void CollectBannerAward::SetAward(const PropConfig& award) {
  award_ = award;
  if (engine::UIImage* icon = icon_.GetAlive()) {
    const bool coin = award.Type == ItemId::Coin;
    icon->SetSprite(SpriteByName(coin ? "ui_icon_common_prop_coin" : "ui_icon_common_gift_green"));
    icon->SetEnabled(award.Type != ItemId::None);
  }
  if (engine::RichText* t = count_.GetAlive()) {
    std::string text;
    if (award.Type == ItemId::Coin) text = std::to_string(award.Count);
    else if (UIUtil::IsTimedItem(award.Type)) text = std::to_string(award.Count / 60) + "m";
    else text = "x" + std::to_string(award.Count);
    LanguageMgr::Instance().SetRawText(t, text);
  }
}

void CollectBannerAward::SetVisible(bool shown) {
  if (engine::RectTransform* rt = rect_.GetAlive()) rt->gameObject()->SetActive(shown);
}

void CollectBannerAward::SetScale(float scale) {
  if (engine::RectTransform* rt = rect_.GetAlive()) rt->SetLocalScale(glm::vec3(scale));
}

std::shared_ptr<CollectBannerItem> CollectBannerItem::Create(engine::RectTransform* parent) {
  auto w = std::make_shared<CollectBannerItem>();
  engine::RectTransform* rt = NewRect("collect_item", parent, {100.f, 100.f});
  auto* icon = rt->gameObject()->AddComponent<engine::UIImage>();
  icon->SetSprite(SpriteByName("ui_common_collect_activity_item"));
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  w->rect_ = engine::Ref<engine::RectTransform>(rt);
  w->label_ = engine::Ref<engine::RichText>(NewLabel(rt, {30.f, -40.f}, 36.f));
  return w;
}

void CollectBannerItem::SetCount(int n) {
  count_ = n;
  if (engine::RichText* t = label_.GetAlive()) LanguageMgr::Instance().SetRawText(t, n >= 2 ? "x" + std::to_string(n) : std::string());
}

void CollectBannerItem::SetSorting(int layer, int order) {
  engine::RectTransform* rt = rect_.GetAlive();
  if (!rt) return;
  engine::Canvas* c = rt->gameObject()->GetComponent<engine::Canvas>();
  if (!c) c = rt->gameObject()->AddComponent<engine::Canvas>();
  c->SetOverrideSorting(true);
  c->SetSortingLayerID(layer);
  c->SetSortingOrder(order + 13);
}

void UIMainHomePageWidget::BindCollectWidgets() {
  collectAward_ = CollectBannerAward::Create(binder_.Rect(P::kCollectAwardPos), 0.5f);
  collectLockAward_ = CollectBannerAward::Create(binder_.Rect(P::kCollectLockAwardPos), 0.5f);
  const std::vector<CollectActivityTaskData> first = Port<CollectActivityMgrPort>::Get().GetActivityTasks(0);
  if (!first.empty()) collectLockAward_->SetAward(first.front().reward);
  collectBannerItem_ = CollectBannerItem::Create(binder_.Rect(P::kCollectEntityPos));
  collectLockItem_ = CollectBannerItem::Create(binder_.Rect(P::kCollectLockEntityPos));
  collectLockItem_->SetCount(0);
  collectFlyItem_ = CollectBannerItem::Create(binder_.Rect(P::kCollectCollectPos));
  if (engine::Canvas* page = SortingCanvas()) collectFlyItem_->SetSorting(page->sortingLayerID(), page->sortingOrder());
  if (engine::RectTransform* fly = collectFlyItem_->rect()) fly->gameObject()->SetActive(false);
}

// ---- the flight into the banner ----

engine::Routine UIMainHomePageWidget::PlayCollectEntityFlight() {
  if (!Port<CollectActivityMgrPort>::Get().IsRunning()) co_return;
  engine::Ref<UIMainHomePageWidget> self(this);
  const int n = PDS::GetInt(K::CollectEntityTmp);
  CollectBannerItem* fly = collectFlyItem_.get();
  engine::RectTransform* flyRect = fly ? fly->rect() : nullptr;
  if (n > 0 && flyRect) {
    std::optional<InputBlock> block;
    block.emplace();
    fly->ShowIdleEffect(true);
    fly->ShowTrailEffect(true);
    fly->SetCount(n);
    flyRect->SetAnchoredPosition({0.f, 0.f});
    flyRect->SetLocalScale(glm::vec3(0.f));
    flyRect->gameObject()->SetActive(true);
    engine::UIImage* backdrop = binder_.Get<engine::UIImage>(kCollectBg);
    if (backdrop) {
      engine::Color c = backdrop->color();
      c.a = 0.f;
      backdrop->SetColor(c);
      backdrop->SetEnabled(true);
    }
    engine::SequencePtr pop = engine::MakeSequence();
    auto grow = engine::ScaleTo(flyRect, 1.f, 0.3f);
    grow->SetEase(engine::Ease::OutBack);
    pop->Append(grow);
    if (backdrop) {
      auto fade = engine::FadeTo(backdrop, 0.75f, 0.2f);
      fade->SetEase(engine::Ease::Linear);
      pop->Join(fade);
    }
    pop->AppendInterval(0.2f);
    engine::LinkTo(pop.get(), flyRect->gameObject());
    co_yield engine::WaitForTween(pop);
    if (!self.GetAlive() || !fly->rect()) co_return;

    // A curve bowed to the side from the pop-up point into the banner's item.
    const glm::vec2 S = flyRect->anchoredPosition();
    CollectBannerItem* item = collectBannerItem_.get();
    const glm::vec2 target = PointIn(item ? item->rect() : nullptr, binder_.Rect(P::kCollectCollectPos));
    const glm::vec2 d = target - S;
    const float L = glm::length(d);
    const glm::vec2 nrm = L > 0.f ? d / L : glm::vec2(0.f);
    const glm::vec2 c{S.x - 0.3f * d.x - 0.5f * L * nrm.y, S.y - 0.3f * d.y + 0.5f * L * nrm.x};
    float D = 0.f;
    engine::SequencePtr path = GameUtil::BuildBezierPathSequence(flyRect, S, c, target, 1800.f, true, D);
    engine::RectTransform* pos = binder_.Rect(P::kCollectEntityPos);
    path->Insert(0.f, engine::ScaleTo(flyRect, pos ? pos->localScale() : glm::vec3(1.f), 0.9f * D));
    if (backdrop) path->Insert(0.f, engine::FadeTo(backdrop, 0.f, 0.1f));
    path->SetEase(engine::Ease::InSine);
    engine::LinkTo(path.get(), flyRect->gameObject());
    co_yield engine::WaitForTween(path);
    SoundMgr::Instance().PlaySound(AudioNames::SOUND_STAR_ARRIVE, 0.01f, 1.f);
    co_yield engine::NextFrame{};
    if (!self.GetAlive()) co_return;
    if (engine::UIImage* b = binder_.Get<engine::UIImage>(kCollectBg)) b->SetEnabled(false);
    if (engine::RectTransform* r = fly->rect()) r->gameObject()->SetActive(false);
    fly->ShowIdleEffect(false);
    fly->ShowTrailEffect(false);
  }
  co_yield PlayCollectProgress();
}

// ---- pouring into the tasks ----

// The claim view for one award, presented from the banner's award.
void UIMainHomePageWidget::OpenCollectClaim(int mode, const PropConfig& reward) {
  CollectBannerAward* award = collectAward_.get();
  const glm::vec3 at = award && award->rect() ? award->rect()->position() : glm::vec3(0.f);
  UIMgr::Instance().OpenView(ViewIds::CollectActivityClaim, engine::Args{std::any(mode), std::any(reward), std::any(at)});
}

engine::Routine UIMainHomePageWidget::PlayCollectProgress() {
  engine::Ref<UIMainHomePageWidget> self(this);
  CollectActivityMgrPort& sources = Port<CollectActivityMgrPort>::Get();
  int stage = PDS::GetInt(K::CollectStage), left = PDS::GetInt(K::CollectEntityTmp), pro = PDS::GetInt(K::CollectPro);
  const std::vector<CollectActivityTaskData> tasks = sources.GetTasks();
  const int count = static_cast<int>(tasks.size());

  // How many tasks this return completes: several make one claim at the end.
  int k = 0;
  {
    int rest = left;
    while (true) {
      const int i = stage + k;
      if (i < 0 || i >= count) break;
      // A task already past its need (its table changed remotely) takes nothing more.
      const int need = std::max(0, tasks[i].need - (k == 0 ? pro : 0));
      if (rest < need) break;
      rest -= need;
      ++k;
      if (rest <= 0) break;
    }
  }
  const bool multi = k > 1;
  std::vector<PropConfig> rewards;
  if (multi) rewards.reserve(k);

  while (true) {
    left = PDS::GetInt(K::CollectEntityTmp);
    stage = PDS::GetInt(K::CollectStage);
    if (stage < 0 || stage >= count) break;
    const CollectActivityTaskData task = tasks[stage];
    // The guarded fill: no task divides by a need of 0 or less, and progress already past the need
    // adds nothing (the amount never turns negative).
    const int need = task.need;
    const int add = std::max(0, std::min(need - pro, left));
    const float fraction = need > 0 ? std::min(1.f, static_cast<float>(pro + add) / static_cast<float>(need)) : 1.f;
    const float before = need > 0 ? std::min(1.f, static_cast<float>(pro) / static_cast<float>(need)) : 1.f;
    co_yield PlayCollectProgressBar(std::max(0.f, fraction - before) * 1.5f, pro, add, fraction, need);
    if (!self.GetAlive()) co_return;
    left -= add;
    pro += add;
    Store(K::CollectPro, "CollectPro", pro);
    Store(K::CollectEntityTmp, "CollectEntityTmp", left);
    if (pro < need) {
      if (left < 1) break;
      continue;
    }
    SoundMgr::Instance().PlaySound(AudioNames::SOUND_PRO_COMPLETE, 0.01f, 1.f);
    if (multi) {
      rewards.push_back(task.reward);
    } else {
      OpenCollectClaim(static_cast<int>(CollectClaimMode::SingleClaim), task.reward);
      co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
      if (!self.GetAlive()) co_return;
    }
    ++stage;
    Store(K::CollectStage, "CollectStage", stage);
    sources.SendCollectEvent(stage + 1);
    pro = 0;
    Store(K::CollectPro, "CollectPro", 0);
    const bool allDone = stage >= count;
    CollectActivityTaskData next;
    if (!allDone) next = tasks[stage];
    co_yield PlayCollectStageComplete(next, multi, allDone);
    if (!self.GetAlive()) co_return;
    if (allDone || left < 1) break;
  }
  if (!rewards.empty()) {
    UIMgr::Instance().OpenView(ViewIds::CollectActivityClaim,
                               engine::Args{std::any(static_cast<int>(CollectClaimMode::MultiAward)), std::any(PropConfig{}),
                                            std::any(glm::vec3(0.f)), std::any(rewards)});
    co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
  }
  Store(K::CollectEntityTmp, "CollectEntityTmp", 0);
}

engine::Routine UIMainHomePageWidget::PlayCollectProgressBar(float duration, int from, int add, float fraction, int need) {
  engine::Ref<engine::RichText> label(Label(P::kCollectProText));
  auto last = std::make_shared<int>(0);
  engine::SequencePtr seq = engine::MakeSequence();
  auto count = engine::FloatFromTo(0.f, static_cast<float>(add), duration, [label, last, from, need](float v) {
    const int whole = static_cast<int>(v);
    if (whole == *last) return;
    *last = whole;
    if (engine::RichText* t = label.GetAlive()) LanguageMgr::Instance().SetRawText(t, engine::FormatComposite("{0}/{1}", {whole + from, need}));
  });
  count->SetEase(engine::Ease::Linear);
  seq->Append(count);
  if (engine::UIImage* bar = binder_.Get<engine::UIImage>(P::kCollectPro)) {
    auto fill = engine::FillAmountTo(bar, fraction, duration);
    fill->SetEase(engine::Ease::Linear);
    seq->Join(fill);
  }
  engine::LinkTo(seq.get(), gameObject());
  InputBlock block;
  co_yield engine::WaitForTween(seq);
}

engine::Routine UIMainHomePageWidget::PlayCollectStageComplete(CollectActivityTaskData next, bool multi, bool allDone) {
  engine::Ref<UIMainHomePageWidget> self(this);
  if (!multi) {
    // The entry moves on to the next reward while its icon is away with the claim; the preview
    // then brings that reward into it and shows the icon again.
    RefreshCollectActivity();
    if (!allDone) {
      OpenCollectClaim(static_cast<int>(CollectClaimMode::SingleShow), next.reward);
      co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
    }
    co_return;
  }
  InputBlock block;
  co_yield GameUtil::WaitMs(100);
  if (!self.GetAlive()) co_return;
  auto busy = std::make_shared<bool>(true);
  if (CollectAwardTween) {
    engine::SequencePtr running = std::move(CollectAwardTween);
    running->Complete();
    running->Kill();
  }
  CollectBannerAward* award = collectAward_.get();
  engine::RectTransform* rt = award ? award->rect() : nullptr;
  if (!rt) co_return;
  engine::SequencePtr seq = engine::MakeSequence();
  auto shrink = engine::ScaleTo(rt, 0.2f, 0.6f);
  shrink->SetEase(engine::Ease::InBack, 1.1f);
  seq->Append(shrink);
  seq->InsertCallback(0.5f, [self, busy] {
    if (UIMainHomePageWidget* p = self.GetAlive()) p->RefreshCollectActivity();
    *busy = false;
  });
  std::weak_ptr<CollectBannerAward> weakAward = collectAward_;
  if (allDone) {
    seq->OnComplete([self, weakAward] {
      if (auto a = weakAward.lock()) a->SetScale(1.f);
      if (UIMainHomePageWidget* p = self.GetAlive()) p->CollectAwardTween.reset();
    });
  } else {
    seq->AppendCallback([weakAward, reward = next.reward] {
      if (auto a = weakAward.lock()) a->SetAward(reward);
    });
    auto grow = engine::ScaleTo(rt, 0.5f, 0.45f);
    grow->SetEase(engine::Ease::OutBack, 1.1f);
    seq->Append(grow);
    seq->OnComplete([self] {
      if (UIMainHomePageWidget* p = self.GetAlive()) p->CollectAwardTween.reset();
    });
  }
  engine::LinkTo(seq.get(), rt->gameObject());
  CollectAwardTween = seq;
  while (*busy) {
    co_yield engine::NextFrame{};
    if (!self.GetAlive()) co_return;
  }
}
