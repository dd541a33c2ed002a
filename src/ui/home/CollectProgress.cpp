// The collect activity on the home page: what the player collected in levels pops up at the
// banner, flies into the banner's item and is poured into the activity's tasks one bar step at a
// time. Every counter change is written to the store and sent to the backend at once, one field
// per save, in the order the steps make them.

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
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewBasics.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/PlayerBackend.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "src/ui/home/UIMainHomePageWidget.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;
namespace P = HomePaths;

namespace {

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

// The banner shows the collect activity's own award and item widgets: its award (and the locked
// banner's, the first reward of activity 0) at half scale, its item, and the item that flies in,
// hidden and sorted above the page.
void HomeCollectProgressPart::BindCollectWidgets() {
  auto award = [this](const char* holder) {
    UICollectActivityAward* a = UICollectActivityAward::Create(page_.binder_.Rect(holder));
    if (a && a->rect()) a->rect()->SetLocalScale(glm::vec3(0.5f, 0.5f, 1.f));
    return engine::Ref<UICollectActivityAward>(a);
  };
  auto item = [this](const char* holder) {
    return engine::Ref<CollectActivityItem>(CollectActivityItem::Create(page_.binder_.Rect(holder)));
  };
  collectAward_ = award(P::kCollectAwardPos);
  collectLockAward_ = award(P::kCollectLockAwardPos);
  const std::vector<CollectActivityTaskData> first = Port<CollectActivityMgrPort>::Get().GetActivityTasks(0);
  if (UICollectActivityAward* lock = collectLockAward_.GetAlive(); lock && !first.empty()) lock->SetAward(first.front().reward);
  collectBannerItem_ = item(P::kCollectEntityPos);
  collectLockItem_ = item(P::kCollectLockEntityPos);
  if (CollectActivityItem* lock = collectLockItem_.GetAlive()) lock->SetCount(0);
  if (CollectActivityItem* banner = collectBannerItem_.GetAlive()) banner->SetCount(0);
  collectFlyItem_ = item(P::kCollectCollectPos);
  if (CollectActivityItem* fly = collectFlyItem_.GetAlive()) {
    if (engine::Canvas* page = page_.SortingCanvas()) fly->SetSorting(page->sortingLayerID(), page->sortingOrder());
    fly->gameObject()->SetActive(false);
  }
}

// ---- the flight into the banner ----

engine::Routine HomeCollectProgressPart::PlayCollectEntityFlight() {
  engine::Ref<UIMainHomePageWidget> self(&page_);
  // Rewards a kill kept from their claim are offered first (also after the activity ended).
  if (const std::vector<PropConfig> kept = RewardGrant::PendingRewards(CollectActivityMgrPort::kUnclaimedKey); !kept.empty()) {
    if (kept.size() == 1) {
      OpenCollectClaim(CollectClaimMode::SingleClaim, kept.front());
    } else {
      UIMgr::Instance().OpenView<UIViews::CollectActivityClaim>({static_cast<int>(CollectClaimMode::MultiAward), PropConfig{}, glm::vec3(0.f), kept});
    }
    co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
    if (!self.GetAlive()) co_return;
  }
  if (!Port<CollectActivityMgrPort>::Get().IsRunning()) co_return;
  const int n = PDS::GetInt(K::CollectEntityTmp);
  engine::Ref<CollectActivityItem> flyRef = collectFlyItem_;
  CollectActivityItem* fly = flyRef.GetAlive();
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
    engine::UIImage* backdrop = page_.binder_.Get<engine::UIImage>(page_.kCollectBg);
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
    if (!self.GetAlive() || !flyRef.GetAlive()) co_return;

    // A curve bowed to the side from the pop-up point into the banner's item.
    const glm::vec2 S = flyRect->anchoredPosition();
    CollectActivityItem* item = collectBannerItem_.GetAlive();
    const glm::vec2 target = PointIn(item ? item->rect() : nullptr, page_.binder_.Rect(P::kCollectCollectPos));
    const glm::vec2 d = target - S;
    const float L = glm::length(d);
    const glm::vec2 nrm = L > 0.f ? d / L : glm::vec2(0.f);
    const glm::vec2 c{S.x - 0.3f * d.x - 0.5f * L * nrm.y, S.y - 0.3f * d.y + 0.5f * L * nrm.x};
    float D = 0.f;
    engine::SequencePtr path = GameUtil::BuildBezierPathSequence(flyRect, S, c, target, 1800.f, true, D);
    engine::RectTransform* pos = page_.binder_.Rect(P::kCollectEntityPos);
    path->Insert(0.f, engine::ScaleTo(flyRect, pos ? pos->localScale() : glm::vec3(1.f), 0.9f * D));
    if (backdrop) path->Insert(0.f, engine::FadeTo(backdrop, 0.f, 0.1f));
    path->SetEase(engine::Ease::InSine);
    engine::LinkTo(path.get(), flyRect->gameObject());
    co_yield engine::WaitForTween(path);
    SoundMgr::Instance().PlaySound(AudioNames::SOUND_STAR_ARRIVE, 0.01f, 1.f);
    co_yield engine::NextFrame{};
    if (!self.GetAlive()) co_return;
    if (engine::UIImage* b = page_.binder_.Get<engine::UIImage>(page_.kCollectBg)) b->SetEnabled(false);
    if (CollectActivityItem* f = flyRef.GetAlive()) {
      f->gameObject()->SetActive(false);
      f->ShowIdleEffect(false);
      f->ShowTrailEffect(false);
    }
  }
  co_yield PlayCollectProgress();
}

// ---- pouring into the tasks ----

// The claim view for one award, presented from the banner's award.
void HomeCollectProgressPart::OpenCollectClaim(CollectClaimMode mode, const PropConfig& reward) {
  UICollectActivityAward* award = collectAward_.GetAlive();
  const glm::vec3 at = award ? award->rect()->position() : glm::vec3(0.f);
  UIMgr::Instance().OpenView<UIViews::CollectActivityClaim>({static_cast<int>(mode), reward, at});
}

engine::Routine HomeCollectProgressPart::PlayCollectProgress() {
  engine::Ref<UIMainHomePageWidget> self(&page_);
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
    // The next task and the reward kept for the claim popup are one write: a kill before the
    // popup's claim leaves the reward claimable, never lost and never paid twice.
    ++stage;
    pro = 0;
    RewardGrant::Run("collect_task", [&] {
      Store(K::CollectStage, "CollectStage", stage);
      Store(K::CollectPro, "CollectPro", 0);
      RewardGrant::AddPending(CollectActivityMgrPort::kUnclaimedKey, task.reward);
    });
    if (multi) {
      rewards.push_back(task.reward);
    } else {
      OpenCollectClaim(CollectClaimMode::SingleClaim, task.reward);
      co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
      if (!self.GetAlive()) co_return;
    }
    sources.SendCollectEvent(stage + 1);
    const bool allDone = stage >= count;
    CollectActivityTaskData next;
    if (!allDone) next = tasks[stage];
    co_yield PlayCollectStageComplete(next, multi, allDone);
    if (!self.GetAlive()) co_return;
    if (allDone || left < 1) break;
  }
  if (!rewards.empty()) {
    UIMgr::Instance().OpenView<UIViews::CollectActivityClaim>({static_cast<int>(CollectClaimMode::MultiAward), PropConfig{}, glm::vec3(0.f), rewards});
    co_yield GameUtil::WaitViewClosed(ViewIds::CollectActivityClaim);
  }
  Store(K::CollectEntityTmp, "CollectEntityTmp", 0);
}

engine::Routine HomeCollectProgressPart::PlayCollectProgressBar(float duration, int from, int add, float fraction, int need) {
  engine::Ref<engine::RichText> label(page_.Label(P::kCollectProText));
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
  if (engine::UIImage* bar = page_.binder_.Get<engine::UIImage>(P::kCollectPro)) {
    auto fill = engine::FillAmountTo(bar, fraction, duration);
    fill->SetEase(engine::Ease::Linear);
    seq->Join(fill);
  }
  engine::LinkTo(seq.get(), page_.gameObject());
  InputBlock block;
  co_yield engine::WaitForTween(seq);
}

engine::Routine HomeCollectProgressPart::PlayCollectStageComplete(CollectActivityTaskData next, bool multi, bool allDone) {
  engine::Ref<UIMainHomePageWidget> self(&page_);
  if (!multi) {
    // The entry moves on to the next reward while its icon is away with the claim; the preview
    // then brings that reward into it and shows the icon again.
    page_.entries_.RefreshCollectActivity();
    if (!allDone) {
      OpenCollectClaim(CollectClaimMode::SingleShow, next.reward);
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
  UICollectActivityAward* award = collectAward_.GetAlive();
  engine::RectTransform* rt = award ? award->rect() : nullptr;
  if (!rt) co_return;
  engine::SequencePtr seq = engine::MakeSequence();
  auto shrink = engine::ScaleTo(rt, 0.2f, 0.6f);
  shrink->SetEase(engine::Ease::InBack, 1.1f);
  seq->Append(shrink);
  seq->InsertCallback(0.5f, [self, busy] {
    if (UIMainHomePageWidget* p = self.GetAlive()) p->entries().RefreshCollectActivity();
    *busy = false;
  });
  engine::Ref<UICollectActivityAward> weakAward = collectAward_;
  if (allDone) {
    seq->OnComplete([self, weakAward] {
      if (UICollectActivityAward* a = weakAward.GetAlive()) a->rect()->SetLocalScale(glm::vec3(1.f));
      if (UIMainHomePageWidget* p = self.GetAlive()) p->collectProgress().CollectAwardTween.reset();
    });
  } else {
    seq->AppendCallback([weakAward, reward = next.reward] {
      if (UICollectActivityAward* a = weakAward.GetAlive()) a->SetAward(reward);
    });
    auto grow = engine::ScaleTo(rt, 0.5f, 0.45f);
    grow->SetEase(engine::Ease::OutBack, 1.1f);
    seq->Append(grow);
    seq->OnComplete([self] {
      if (UIMainHomePageWidget* p = self.GetAlive()) p->collectProgress().CollectAwardTween.reset();
    });
  }
  engine::LinkTo(seq.get(), rt->gameObject());
  CollectAwardTween = seq;
  while (*busy) {
    co_yield engine::NextFrame{};
    if (!self.GetAlive()) co_return;
  }
}
