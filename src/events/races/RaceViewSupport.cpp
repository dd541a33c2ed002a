/*
 * Carries a group race through its views: the invitation joins a group and opens the race view,
 * the race view replays the lanes and polls, and a settlement after its close pays out and picks
 * the next popup. The result view lays out its parts and loads its group. The longer steps are
 * routines that outlast a frame, so they hold the view by a weak reference and look it up again
 * after waiting. Race pointers are held plainly and must outlive the routines.
 */
#include "src/events/races/RaceViewSupport.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewController.h"
#include "src/events/races/RaceGroups.h"
#include "src/player/gameutil/GameUtilItems.h"

namespace racesui {

std::shared_ptr<engine::Sprite> SpriteNamed(std::string_view name) {
  // Without a resource manager the result is an empty pointer, the same as for an empty name.
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}

void SetSprite(engine::UIImage* image, std::string_view name, bool nativeSize) {
  if (!image) return;
  image->SetSprite(SpriteNamed(name));
  // The size is taken only from a sprite that was found; otherwise the image keeps the size it
  // had.
  if (nativeSize && image->sprite()) image->SetNativeSize();
}

RacerLook LookOf(const VelmoraDefine::RankField* row) {
  RacerLook look;
  // A missing row and a row without data both give the default look, so callers need no check of
  // their own.
  if (!row || !row->HasData) return look;
  const VelmoraDefine::VelmoraData& d = row->Data;
  look.name = d.Name;
  // The row's own team name wins; the one in the member data only fills in when the row has none.
  look.teamName = row->TeamName.empty() ? d.TeamName : row->TeamName;
  look.portraitId = d.PortraitId;
  look.frameId = d.FrameId;
  look.gold = engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(d.GoldPortrait);
  return look;
}

engine::Routine PlayRankViewOpen(engine::RectTransform* panel) {
  if (!panel) co_return;
  panel->SetLocalScale(glm::vec3(1.01f));
  engine::SequencePtr seq = engine::MakeSequence();
  seq->Append(engine::ScaleTo(panel, 0.99f, 0.15f)->SetEase(engine::Ease::InSine)->shared_from_this());
  seq->Append(engine::ScaleTo(panel, 1.f, 0.15f)->SetEase(engine::Ease::OutSine)->shared_from_this());
  // The sequence is tied to the panel, because the tweens write to its scale and must not run on
  // without it.
  engine::LinkTo(seq.get(), panel);
  co_yield engine::WaitForTween(seq);
}

void WriteTimeLeft(const GroupRace& race, engine::RichText* label) {
  if (!label) return;
  // The expiry is tested as well as the running state, so a race still marked running shows the
  // finished text once its time is over.
  if (!race.IsRunningState() || race.IsExpiredState()) LanguageMgr::Instance().SetText(label, "ActivityFinishDesc");
  else race.WriteTimeLeft(label);
}

// The result points into the snapshot, so it is valid only while the caller keeps that snapshot
// unchanged.
const RaceLocalData* FindShown(const std::optional<std::vector<RaceLocalData>>& snapshot, const std::string& id) {
  if (!snapshot) return nullptr;
  for (const RaceLocalData& r : *snapshot)
    if (r.UserIDMd5 == id) return &r;
  return nullptr;
}

}  // namespace racesui

// ---- invitation ----

void UIRaceInvitationView::OnInit() {
  racesui::OnTap<UIRaceInvitationView>(bg_close_go(), this, [](UIRaceInvitationView& v) { v.Close(); });
  racesui::OnTap<UIRaceInvitationView>(close_btn(), this, [](UIRaceInvitationView& v) {
    GameUtil::PlayButtonClick();
    v.Close();
  });
  racesui::OnTap<UIRaceInvitationView>(start_btn(), this, [](UIRaceInvitationView& v) { v.OnStartClick(); });
  tittle_tmpu();
  info_tmpu();
  time_left_tmpu();
  start_tmpu();
  async_go();
}

void UIRaceInvitationView::OnOpen() {
  // A join can outlast a close of the popup; when it is reopened during the join, the waiting sign
  // stays and the start button remains hidden.
  if (!joinTask_.IsRunning()) SetSyncing(false);
  lastTimeRefresh_ = engine::Time::time();
  racesui::WriteTimeLeft(Race(), time_left_tmpu());
}

void UIRaceInvitationView::OnTick() {
  if (engine::Time::time() - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = engine::Time::time();
  racesui::WriteTimeLeft(Race(), time_left_tmpu());
}

engine::Routine UIRaceInvitationView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UIRaceInvitationView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UIRaceInvitationView::Close() { UIMgr::Instance().CloseView(OwnId()); }

void UIRaceInvitationView::SetSyncing(bool syncing) {
  if (engine::GameObject* s = start_btn()) s->SetActive(!syncing);
  if (engine::GameObject* a = async_go()) a->SetActive(syncing);
}

void UIRaceInvitationView::OnStartClick() {
  GameUtil::PlayButtonClick();
  if (joinTask_.IsRunning()) joinTask_.Stop();
  // A join stopped halfway does not reach the line that hides its waiting sign, so that is done
  // here before the new one starts.
  SetSyncing(false);
  // The ids and the choice about a closed popup are read now and passed by value, so the routine
  // can finish without the view.
  joinTask_ =
      FrameTask::Start(JoinBody(engine::Ref<UIRaceInvitationView>(this), &Race(), OwnId(), RankId(), OpensRankAfterClose()));
}

engine::Routine UIRaceInvitationView::JoinBody(engine::Ref<UIRaceInvitationView> self, GroupRace* race, ViewId own, ViewId rank,
                                               bool afterClose) {
  if (UIRaceInvitationView* v = self.GetAlive()) v->SetSyncing(true);
  co_yield race->JoinTask(false);
  if (UIRaceInvitationView* v = self.GetAlive()) {
    v->SetSyncing(false);
    v->joinTask_.Reset();
  }
  // A join that ends without a group leaves the popup as it is, with the start button back for
  // another try.
  if (!race->HasGroup()) co_return;
  // A popup still open is closed and waited for before the race view opens. If the player closed
  // it during the join, afterClose alone decides: true opens the race view, false ends here.
  if (UIMgr::Instance().IsViewOpen(own)) {
    UIMgr::Instance().CloseView(own);
    co_yield GameUtil::WaitViewClosed(own);
  } else if (!afterClose) {
    co_return;
  }
  UIMgr::Instance().OpenView(rank, {});
}

// ---- race views ----

void UIRaceRankViewBase::BeginOpen(GroupRace& race, engine::RichText* timeLeft) {
  claimRequest_ = false;
  // Both timers start at the opening, so the first poll comes a second later.
  lastTimeRefresh_ = lastPoll_ = engine::Time::time();
  racesui::WriteTimeLeft(race, timeLeft);
}

void UIRaceRankViewBase::TickRace(GroupRace& race, engine::RichText* timeLeft, bool rewardWaits) {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ >= 1.f) {
    lastTimeRefresh_ = now;
    racesui::WriteTimeLeft(race, timeLeft);
  }
  // During a replay the poll time is not moved on, so a poll that fell due meanwhile runs on the
  // first tick after the sequence is gone. A waiting reward does use up the turn: the time moves
  // on without a refresh.
  if (!sequence_ && now - lastPoll_ >= 1.f) {
    lastPoll_ = now;
    if (!rewardWaits) race.Refresh(false);
  }
}

void UIRaceRankViewBase::StopRankAnimation() {
  // The task is stopped before the sequence is killed, so the routine waiting on that sequence
  // does not wake up and handle its end as well.
  if (animationTask_.IsRunning()) animationTask_.Stop();
  animationTask_.Reset();
  if (sequence_) {
    // The member is emptied before the kill, so code run by the jump to the end already sees no
    // replay in progress.
    engine::SequencePtr s = std::move(sequence_);
    s->Kill(true);
  }
}

engine::Sequence* UIRaceRankViewBase::Sequence() {
  if (!sequence_) {
    sequence_ = engine::MakeSequence();
    engine::LinkTo(sequence_.get(), this);
  }
  return sequence_.get();
}

engine::Routine UIRaceRankViewBase::FinishReplay(engine::Ref<UIRaceRankViewBase> self) {
  // A replay that added no motion has no sequence; the wait is skipped and only the task is
  // cleared.
  UIRaceRankViewBase* v = self.GetAlive();
  if (v && v->sequence_) {
    engine::SequencePtr seq = v->sequence_;
    co_yield engine::WaitForTween(seq);
    v = self.GetAlive();
    // The sequence is dropped only if it is still the one waited for, since another may have taken
    // its place during the wait.
    if (v && v->sequence_ == seq) v->sequence_.reset();
  }
  if (v) v->animationTask_.Reset();
}

void UIRaceRankViewBase::PlayRankAnimation() {
  // This hook runs while the earlier replay, if there is one, is still in place; only then is that
  // replay stopped.
  BeforeReplay();
  StopRankAnimation();
  animationTask_ = FrameTask::Start(ReplayBody(engine::Ref<UIRaceRankViewBase>(this)));
}

engine::Routine UIRaceRankViewBase::ReplayBody(engine::Ref<UIRaceRankViewBase> self) {
  // The lanes are filled first, because their calls to Sequence create what FinishReplay then
  // waits for.
  if (UIRaceRankViewBase* v = self.GetAlive()) v->ReplayLanes();
  co_yield FinishReplay(engine::Ref<UIRaceRankViewBase>(self.GetAlive()));
}

void UIRaceRankViewBase::RequestClaim() {
  // Set before the close, because StartSettlement reads it to tell a claim from a plain close.
  claimRequest_ = true;
  UIMgr::Instance().CloseView(OwnId());
}

std::optional<std::vector<RaceLocalData>> UIRaceRankViewBase::SwapSnapshot(GroupRace& race, int lanes, const char* view) {
  // The old snapshot must be loaded before the save, which replaces it; the other way round the
  // replay would start and end on the same places.
  std::optional<std::vector<RaceLocalData>> previous = race.LoadLocalData();
  race.SaveLocalData();
  const size_t rows = race.GetRankRows().size();
  if (rows > static_cast<size_t>(lanes))
    Log::ErrorFormat("{0}: {1} racers for {2} lanes, the first {2} shown", std::string(view), static_cast<int>(rows), lanes);
  return previous;
}

namespace {
// Works from copied values and does not touch the view, which is closed by now. The settlement
// comes first, as it may open the awards popup, and whatever follows waits until that has closed.
// An opener other than 0 ends the flow, and only Level opens something again. With opener 0 the
// invitation appears if the player has no group left and may join now.
engine::Routine SettleBody(std::function<void(bool)> settle, GroupRace* race, bool claim, int opener, ViewId invitation) {
  settle(claim);
  if (UIMgr::Instance().IsViewOpen(ViewIds::Awards)) co_yield GameUtil::WaitViewClosed(ViewIds::Awards);
  if (opener != 0) {
    if (opener == static_cast<int>(ViewIds::Level)) GameUtil::OpenLevelStart();
    co_return;
  }
  if (!race->HasGroup() && race->CanJoinNow()) UIMgr::Instance().OpenView(invitation, {});
}
}  // namespace

void UIRaceRankViewBase::StartSettlement(std::function<void(bool)> settle, GroupRace& race, ViewId invitation) {
  // The claim request and the opener are copied at this moment, so a later opening that resets
  // them does not alter this settlement.
  FrameTask::Start(SettleBody(std::move(settle), &race, claimRequest_, opener_, invitation), true);
}

// ---- race results ----

void UIRaceFinishViewBase::ListenGroupAnswers(ViewControllerBase* controller, bool visible, int slot,
                                              std::function<UIRaceFinishViewBase*()> view) {
  if (!visible) {
    ZEventSystem::Unregister(GameEventIds::OnGroupDataResponse, controller);
    return;
  }
  // The view is asked for when an answer arrives, not when listening starts, so an answer without
  // a view is dropped. Answers for other group slots are ignored.
  GameEvents::On<GameEvents::OnGroupDataResponse>(controller, [slot, view = std::move(view)](const GameEvents::OnGroupDataResponse& e) {
    if (e.category != slot) return;
    if (UIRaceFinishViewBase* v = view()) v->SetQueryResult(e.success);
  });
}

void UIRaceFinishViewBase::Localize(const char* title, const char* rankDesc, const char* awardDesc, const char* claim) {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), title);
  lang.SetText(rank_desc_tmpu(), rankDesc);
  lang.SetText(award_desc_tmpu(), awardDesc);
  lang.SetText(time_left_tmpu(), "ActivityFinishDesc");
  lang.SetText(claim_tmpu(), claim);
  lang.SetText(continue_tmpu(), "ContinueButton");
}

void UIRaceFinishViewBase::InitButtons() {
  auto end = [](UIRaceFinishViewBase& v) {
    GameUtil::PlayButtonClick();
    v.OnEndTap();
  };
  racesui::OnTap<UIRaceFinishViewBase>(claim_btn(), this, end);
  racesui::OnTap<UIRaceFinishViewBase>(continue_btn(), this, end);
  for (auto* t : {tittle_tmpu(), time_left_tmpu(), rank_desc_tmpu(), rank_tmpu(), award_desc_tmpu(), no_award_desc_tmpu(),
                  claim_tmpu(), continue_tmpu()})
    (void)t;
}

// Positions run downwards as negative y. With a height of 1000, 100 reserved, a top of 300 and a
// bottom of 200, the list gets 400: it sits at -300, the bottom part at -700, and the reserved 100
// stays free below. When the parts need more than the height, the list shrinks to 0 rather than
// going negative. Without a root rect both returned vectors are zero.
std::pair<glm::vec2, glm::vec2> UIRaceFinishViewBase::LayoutStack(float reserved) {
  engine::RectTransform* root = rect();
  if (!root) return {};
  const float W = root->rect().width, H = root->rect().height;
  const float t = top_rect() ? top_rect()->sizeDelta().y : 0.f, b = bottom_rect() ? bottom_rect()->sizeDelta().y : 0.f;
  const float list = std::max(0.f, H - reserved - t - b);
  if (engine::RectTransform* x = top_rect()) {
    x->SetAnchoredPosition({0.f, 0.f});
    x->SetSizeDelta({W, t});
  }
  if (engine::RectTransform* x = rank_rect()) {
    x->SetAnchoredPosition({0.f, -t});
    x->SetSizeDelta({W, list});
  }
  if (UICommonGroupRankWidget* w = widget()) w->SetViewSize({W, list}, GetBottomInset());
  if (engine::RectTransform* x = bottom_rect()) {
    x->SetAnchoredPosition({0.f, -(t + list)});
    x->SetSizeDelta({W, b});
  }
  return {{0.f, -t}, {W, list}};
}

void UIRaceFinishViewBase::ShowAwardState(bool has) {
  if (engine::RectTransform* r = award_pos_rect()) r->gameObject()->SetActive(has);
  if (engine::GameObject* g = claim_btn()) g->SetActive(has);
  if (engine::RichText* t = no_award_desc_tmpu()) t->gameObject()->SetActive(!has);
  if (engine::GameObject* g = continue_btn()) g->SetActive(!has);
}

engine::Routine UIRaceFinishViewBase::QueryGroupOrClose(engine::Ref<UIRaceFinishViewBase> self, int slot, ViewId own,
                                                        std::shared_ptr<bool> ok) {
  *ok = false;
  // Cleared before the query goes out, so an answer left from an earlier load cannot end the wait
  // below.
  if (UIRaceFinishViewBase* v = self.GetAlive()) v->queryResult_ = 0;
  bool timeValid = false;
  co_yield RaceGroups::Current().ValidateTime([&timeValid](bool valid) { timeValid = valid; });
  // An empty group id counts as a failure just like an invalid time, and no query is sent.
  bool good = timeValid && !RaceGroups::Current().GroupId(slot).empty();
  if (good) {
    co_yield RaceGroups::Current().Query(slot);
    // Only SetQueryResult ends this wait for a living view, so ListenGroupAnswers must be active
    // for the same slot before the load starts.
    co_yield GameUtil::WaitWhilePending(self, &UIRaceFinishViewBase::queryResult_, 0);
    UIRaceFinishViewBase* v = self.GetAlive();
    if (!v) co_return;
    good = v->queryResult_ == 1;
  }
  // The time check may also have outlasted the view; then neither the message nor the close is
  // wanted.
  if (!self.GetAlive()) co_return;
  if (!good) {
    PopParam pop;
    pop.text = "NoInternetPop";
    pop.isKey = true;
    GameEvents::Send(GameEvents::OnMainPop{pop});
    co_yield UIMgr::CloseWhenIdle(own);
    co_return;
  }
  *ok = true;
}
