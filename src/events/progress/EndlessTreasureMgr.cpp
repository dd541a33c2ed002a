/*
 * Moves between two stored states on each tick: with a run open it checks for the end, otherwise
 * it tries to start one. The stage is an index into the chain chosen by the stored type, so chain,
 * stage and view all follow from player data. GrantOffer and RestorePaidOffer pay through the same
 * helper, but only GrantOffer moves the stage. The refresh event follows the writes, so its
 * listeners read the new state.
 */
#include "src/events/progress/EndlessTreasureMgr.h"

#include <chrono>
#include <functional>

#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshEndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using I = ItemId;
using P = IapProductId;
using Offer = EndlessTreasureOffer;

// An offer's position is its identity: the saved stage is an index into this list, and BuildChain1
// copies offers from it by number. Adding or moving a row therefore shifts both. The paid offers
// stand at 3, 9, 15, 21 and 27.
std::vector<Offer> BuildChain0() {
  return {
      Offer().AddAward(I::Prop1, 1),
      Offer().AddAward(I::Coin, 100),
      Offer().AddAward(I::PreProp1, 1).AddAward(I::PreProp2, 1).AddAward(I::PreProp3, 1),
      Offer(P::EndlessTreasure1).AddAward(I::Coin, 3000).AddAward(I::Prop1, 1).AddAward(I::PreProp2, 1),
      Offer().AddAward(I::Coin, 200),
      Offer().AddAward(I::Prop2, 1),
      Offer().AddAward(I::PreProp1, 2).AddAward(I::PreProp2, 2).AddAward(I::PreProp3, 2),
      Offer().AddAward(I::Prop4, 1),
      Offer().AddAward(I::Prop3, 1),
      Offer(P::EndlessTreasure2)
          .AddAward(I::Coin, 4000)
          .AddAward(I::Prop1, 1)
          .AddAward(I::Prop2, 1)
          .AddAward(I::Prop3, 1)
          .AddAward(I::Prop4, 1)
          .AddAward(I::PreProp2, 2),
      Offer().AddAward(I::PreProp1, 1),
      Offer().AddAward(I::Prop1, 2),
      Offer().AddAward(I::PreProp1, 1).AddAward(I::PreProp2, 1).AddAward(I::PreProp3, 1),
      Offer().AddAward(I::Prop4, 2),
      Offer().AddAward(I::Prop2, 2),
      Offer(P::EndlessTreasure3).AddAward(I::Coin, 5000).AddAward(I::Prop1, 2).AddAward(I::PreProp1, 2),
      Offer().AddAward(I::Prop2, 1),
      Offer().AddAward(I::InfinityLife, 1800),
      Offer().AddAward(I::InfinityPreProp1, 1800).AddAward(I::InfinityPreProp2, 1800).AddAward(I::InfinityPreProp3, 1800),
      Offer().AddAward(I::Prop2, 1),
      Offer().AddAward(I::Prop3, 2),
      Offer(P::EndlessTreasure4).AddAward(I::Coin, 5000).AddAward(I::Prop1, 3).AddAward(I::Prop2, 3),
      Offer().AddAward(I::Coin, 5000),
      Offer().AddAward(I::PreProp1, 3).AddAward(I::PreProp2, 3).AddAward(I::Prop1, 3),
      Offer().AddAward(I::PreProp1, 3).AddAward(I::PreProp2, 3).AddAward(I::PreProp3, 3),
      Offer().AddAward(I::Coin, 500),
      Offer().AddAward(I::Prop3, 3),
      Offer(P::EndlessTreasure5)
          .AddAward(I::Coin, 10000)
          .AddAward(I::Prop1, 3)
          .AddAward(I::Prop2, 3)
          .AddAward(I::Prop3, 3)
          .AddAward(I::Prop4, 3),
      Offer().AddAward(I::Coin, 5000),
      Offer().AddAward(I::InfinityLife, 7200),
      Offer().AddAward(I::PreProp1, 3).AddAward(I::PreProp2, 3).AddAward(I::PreProp3, 3),
      Offer().AddAward(I::Prop2, 3).AddAward(I::Prop4, 3),
      Offer().AddAward(I::InfinityPreProp1, 7200).AddAward(I::InfinityPreProp2, 7200).AddAward(I::InfinityPreProp3, 7200),
  };
}

// The shorter chain repeats the same five paid offers, here at 3, 6, 9, 12 and 15, with merged
// free bundles between them. A paid product can therefore be found by RestorePaidOffer whichever
// chain is current.
std::vector<Offer> BuildChain1() {
  // Going through the accessor builds chain 0 on demand, so it does not matter which chain is
  // asked for first.
  const std::vector<Offer>& c0 = EndlessTreasureConfig::OfferChain0();
  return {
      c0[0],
      c0[1],
      c0[2],
      c0[3],
      Offer().AddAward(I::Coin, 200).AddAward(I::PreProp1, 2).AddAward(I::PreProp2, 2).AddAward(I::PreProp3, 2),
      Offer().AddAward(I::Prop2, 1).AddAward(I::Prop3, 1).AddAward(I::Prop4, 1),
      c0[9],
      Offer().AddAward(I::PreProp1, 1).AddAward(I::PreProp2, 1).AddAward(I::PreProp3, 1).AddAward(I::Prop3, 1),
      Offer().AddAward(I::Prop1, 2).AddAward(I::Prop2, 2).AddAward(I::Prop4, 2),
      c0[15],
      Offer().AddAward(I::Prop2, 2).AddAward(I::InfinityLife, 1800).AddAward(I::Prop3, 2),
      c0[18],
      c0[21],
      Offer().AddAward(I::Coin, 5000).AddAward(I::PreProp1, 3).AddAward(I::PreProp2, 3),
      Offer()
          .AddAward(I::Coin, 500)
          .AddAward(I::PreProp1, 3)
          .AddAward(I::PreProp2, 3)
          .AddAward(I::PreProp3, 3)
          .AddAward(I::Prop1, 3)
          .AddAward(I::Prop3, 3),
      c0[27],
      Offer()
          .AddAward(I::Coin, 5000)
          .AddAward(I::PreProp1, 3)
          .AddAward(I::PreProp2, 3)
          .AddAward(I::PreProp3, 3)
          .AddAward(I::Prop2, 3)
          .AddAward(I::Prop4, 3),
      Offer()
          .AddAward(I::InfinityPreProp1, 7200)
          .AddAward(I::InfinityPreProp2, 7200)
          .AddAward(I::InfinityPreProp3, 7200)
          .AddAward(I::InfinityLife, 7200),
  };
}

// Without a mark the awards are paid and the stage stays where it is; with one, the mark's write
// belongs to the same payment.
void Grant(const EndlessTreasureOffer& offer, const std::function<void()>& mark = nullptr) {
  RewardGrant::Pay("endless_treasure", offer.Awards, ItemChangeReason::EndlessTresure, mark);
}

}  // namespace

// ---------------------------------------------------------------- EndlessTreasureConfig

const std::vector<EndlessTreasureOffer>& EndlessTreasureConfig::OfferChain0() {
  // Built on the first call and kept until the program ends, so references to the chain and its
  // offers stay valid between calls.
  static const std::vector<EndlessTreasureOffer> chain = BuildChain0();
  return chain;
}

const std::vector<EndlessTreasureOffer>& EndlessTreasureConfig::OfferChain1() {
  static const std::vector<EndlessTreasureOffer> chain = BuildChain1();
  return chain;
}

const std::vector<EndlessTreasureOffer>& EndlessTreasureConfig::GetCurrentChain() {
  // Must split on the type as GetViewId does (zero against anything else), or a view would show
  // the other chain's offers.
  return PDS::GetInt(K::EndlessTreasureType) != 0 ? OfferChain1() : OfferChain0();
}

int EndlessTreasureConfig::GetOfferCount() { return static_cast<int>(GetCurrentChain().size()); }

ViewId EndlessTreasureConfig::GetViewId() {
  return PDS::GetInt(K::EndlessTreasureType) == 0 ? ViewIds::EndlessTreasure2 : ViewIds::EndlessTreasure;
}

// ---------------------------------------------------------------- EndlessTreasureMgr

void EndlessTreasureMgr::Tick() {
  // One branch per tick: a run that expires is closed on this tick, and the next can start on a
  // later one at the earliest.
  if (IsRunning()) CheckEnd();
  else TryStart();
}

bool EndlessTreasureMgr::IsRunning() const { return PDS::GetInt(K::EndLessTreasureState) > 0; }

void EndlessTreasureMgr::ShowTimeLeft(engine::RichText* label) const {
  const double seconds = std::chrono::duration<double>(GameUtil::TimeUntil(PDS::GetDateTime(K::EndlessTreasureEndTime), GameUtil::Now())).count();
  GameUtil::SetCountdownText(label, static_cast<float>(seconds));
}

void EndlessTreasureMgr::TrackCollect(int collectLevel, float collectPrice) const {
  SDKInterface::TrackTA("endless_treasure", [collectLevel, collectPrice](TaProperties& p) {
    p.Add("collect_level", collectLevel);
    p.Add("collect_price", collectPrice);
  });
}

void EndlessTreasureMgr::TryStart() {
  const engine::DateTime now = GameUtil::Now();
  const engine::DateTime monday = UIUtil::WeekdayStart(now, EndlessTreasureConfig::StartWeekday, 0, 0, 0);
  // Leaves before anything is written, so without the activity row the stored state is untouched
  // and a later tick tries again.
  if (!HasActivityRow("store_node_endless_treausre", "EndlessTreasureMgr")) return;
  TrackCollect(0, 0.f);
  PDS::SetInt(K::EndLessTreasureState, 1);
  PDS::SetInt(K::EndlessTreasureStage, 0);
  // Counted from Monday and not from the start: a player whose run opens on Wednesday 12:00 has
  // four and a half days left.
  PDS::SetDateTime(K::EndlessTreasureEndTime, monday + std::chrono::days(EndlessTreasureConfig::DurationDays));
  PDS::SetBool(K::HasPopEndless, false);
  // Stored once per run, so the chain cannot change while the run is open. Week 23 gives 1 and the
  // 18-offer chain, week 24 gives 0 and the 33-offer chain.
  PDS::SetInt(K::EndlessTreasureType, GameUtil::GetWeekOfYear(now) % 2);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshEndlessTreasure);
}

void EndlessTreasureMgr::CheckEnd() {
  if (GameUtil::Now() < PDS::GetDateTime(K::EndlessTreasureEndTime)) return;
  // Stage and type are left as they were, so a paid order restored before the next start is still
  // matched against the chain it was sold from.
  PDS::SetInt(K::EndLessTreasureState, 0);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshEndlessTreasure);
}

bool EndlessTreasureMgr::GrantOffer(int index) {
  const std::vector<EndlessTreasureOffer>& chain = EndlessTreasureConfig::GetCurrentChain();
  const int stage = PDS::GetInt(K::EndlessTreasureStage);
  // Comparing with the stage makes a repeated call harmless: after offer 3 is granted the stage is
  // 4, so a second call with 3 is refused. After the last offer of chain 0 the stage is 33, and
  // the range check refuses that index.
  if (!IsRunning() || index != stage || index < 0 || index >= static_cast<int>(chain.size())) {
    Log::InfoFormat("EndlessTreasureMgr: offer {0} not granted, stage {1}", {index, stage});
    return false;
  }
  // The bundle and the stage past it are one write: a kill never offers a paid bundle again.
  Grant(chain[index], [index] { PDS::SetInt(K::EndlessTreasureStage, index + 1); });
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshEndlessTreasure);
  return true;
}

std::vector<PropConfig> EndlessTreasureMgr::RestorePaidOffer(IapProductId product) {
  const std::vector<EndlessTreasureOffer>& chain = EndlessTreasureConfig::GetCurrentChain();
  int index = -1;
  // Stops at the first match. The test against None in the loop keeps a missing product from
  // matching the first free offer.
  for (int i = 0; i < static_cast<int>(chain.size()) && index < 0; ++i)
    if (product != IapProductId::None && chain[i].Product == product) index = i;
  if (index < 0) return {};
  const int stage = PDS::GetInt(K::EndlessTreasureStage);
  // Tested before the running state, so an offer taken in a run that has since ended also gives
  // nothing.
  if (index < stage) {
    Log::InfoFormat("EndlessTreasureMgr: offer {0} was already taken, stage {1}", {index, stage});
    return {};
  }
  // In chain 0 at stage 9, the product of offer 9 goes through GrantOffer and the stage becomes
  // 10. The product of offer 15 is paid by the other branch, and the stage remains 9.
  if (IsRunning() && index == stage) {
    GrantOffer(index);
  } else {
    Grant(chain[index]);
  }
  return chain[index].Awards;
}
