#include "src/events/races/RaceViewSupport.h"

#include "engine/core/Time.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/Level.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/player/gameutil/GameUtilItems.h"

namespace racesui {

std::shared_ptr<engine::Sprite> SpriteNamed(std::string_view name) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  return res && !name.empty() ? res->GetSpriteByName(name) : nullptr;
}

void SetSprite(engine::UIImage* image, std::string_view name, bool nativeSize) {
  if (!image) return;
  image->SetSprite(SpriteNamed(name));
  if (nativeSize && image->sprite()) image->SetNativeSize();
}

RacerLook LookOf(const VelmoraDefine::RankField* row) {
  RacerLook look;
  if (!row || !row->HasData) return look;
  const VelmoraDefine::VelmoraData& d = row->Data;
  look.name = d.Name;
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
  engine::LinkTo(seq.get(), panel);
  co_yield engine::WaitForTween(seq);
}

void WriteTimeLeft(const GroupRace& race, engine::RichText* label) {
  if (!label) return;
  if (!race.IsRunningState() || race.IsExpiredState()) LanguageMgr::Instance().SetText(label, "ActivityFinishDesc");
  else race.WriteTimeLeft(label);
}

const RaceLocalData* FindShown(const std::optional<std::vector<RaceLocalData>>& snapshot, const std::string& id) {
  if (!snapshot) return nullptr;
  for (const RaceLocalData& r : *snapshot)
    if (r.UserIDMd5 == id) return &r;
  return nullptr;
}

engine::Routine CloseWhenIdle(ViewId view) {
  while (true) {
    ViewControllerBase* c = UIMgr::Instance().GetController(view);
    if (!c || !c->IsOpen) co_return;
    if (!c->IsBusy) break;
    co_yield engine::NextFrame{};
  }
  UIMgr::Instance().CloseView(view);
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
  SetSyncing(false);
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
  if (!race->HasGroup()) co_return;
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
  lastTimeRefresh_ = lastPoll_ = engine::Time::time();
  racesui::WriteTimeLeft(race, timeLeft);
}

void UIRaceRankViewBase::TickRace(GroupRace& race, engine::RichText* timeLeft, bool rewardWaits) {
  const float now = engine::Time::time();
  if (now - lastTimeRefresh_ >= 1.f) {
    lastTimeRefresh_ = now;
    racesui::WriteTimeLeft(race, timeLeft);
  }
  if (!sequence_ && now - lastPoll_ >= 1.f) {
    lastPoll_ = now;
    if (!rewardWaits) race.Refresh(false);
  }
}

void UIRaceRankViewBase::StopRankAnimation() {
  if (animationTask_.IsRunning()) animationTask_.Stop();
  animationTask_.Reset();
  if (sequence_) {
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
  UIRaceRankViewBase* v = self.GetAlive();
  if (v && v->sequence_) {
    engine::SequencePtr seq = v->sequence_;
    co_yield engine::WaitForTween(seq);
    v = self.GetAlive();
    if (v && v->sequence_ == seq) v->sequence_.reset();
  }
  if (v) v->animationTask_.Reset();
}

namespace {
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
  FrameTask::Start(SettleBody(std::move(settle), &race, claimRequest_, opener_, invitation), true);
}
