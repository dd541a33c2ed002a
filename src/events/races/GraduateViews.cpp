/*
 * Shows the graduate rounds to the player: an invitation that joins a cycle, a leaderboard with
 * the time left, and a result that pays the reward. The rules and the stored state stay in
 * GraduateMgr, which the views read and call. Leaderboard and result build the same list for
 * kSlot, whose items copy each group row into a row node. The result view first asks for the final
 * standings and enables its buttons once they have arrived; a tap then ends the cycle with the
 * place on screen.
 */
#include "src/events/races/GraduateViews.h"

#include <algorithm>
#include <any>

#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGroupDataResponse.h"
#include "src/core/ids/view/Graduate.h"
#include "src/core/ids/view/GraduateFinish.h"
#include "src/core/ids/view/GraduateRank.h"
#include "src/core/ids/view/Update.h"
#include "src/core/res/names/PrefabName/UI_GRADUATE_RANK_AWARD.h"
#include "src/core/res/names/PrefabName/UI_GRADUATE_RANK_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/events/races/GraduateMgr.h"
#include "src/events/races/RaceGroups.h"
#include "src/events/races/RaceRankList.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/widgets/RankNames.h"

using racesui::OnTap;
using racesui::PlaceTemplate;
using racesui::RectOf;

namespace {

constexpr int kGraduateNameRgb = 0x592a16, kOwnNameRgb = 0x364b14, kRoundRgb = 0x592a16, kOwnRoundRgb = 0x374c15;

// Both the leaderboard and the result get their list here, so they show the same slot with the
// same rows. The callback only prepares a row; its data arrives later through
// GraduateRankItem::Refresh.
UICommonGroupRankWidget* MakeList(engine::RectTransform* parent, float bottomInset) {
  return racesui::MakeRankList<GraduateRankItem, UIGraduateRankNode>(
      parent, GraduateMgr::kSlot, PrefabNames::UI_GRADUATE_RANK_NODE,
      [](UIGraduateRankNode& row, UICommonGroupRankWidget*) { row.Init(); }, bottomInset);
}

}  // namespace

// ---- rank row ----

void UIGraduateRankAward::Show(const PropConfig& reward) {
  const bool coin = reward.Type == ItemId::Coin;
  // Both parts are set on every call, because a gift may be filled again with the other kind. 500
  // coins show as "500" in the coin part, 3 of an item as its icon and "x3".
  if (engine::RectTransform* r = prop_rect()) r->gameObject()->SetActive(!coin);
  if (engine::RectTransform* r = coin_rect()) r->gameObject()->SetActive(coin);
  if (coin) {
    if (engine::RichText* t = coin_tmpu()) t->SetText(std::to_string(reward.Count));
    return;
  }
  if (engine::UIImage* img = award_img()) img->SetSprite(GameUtil::GetItemIconSprite(reward.Type));
  if (engine::RichText* t = award_cnt_tmpu()) t->SetText("x" + std::to_string(reward.Count));
}

void UIGraduateRankAward::SetMaskable(bool maskable) {
  // The setting belongs to each graphic, not to the gift as a whole, so a graphic added to the
  // prefab needs its own line here.
  UIUtil::SetMaskable(award_img(), maskable);
  UIUtil::SetMaskable(award_cnt_tmpu(), maskable);
  UIUtil::SetMaskable(coin_img(), maskable);
  UIUtil::SetMaskable(coin_tmpu(), maskable);
}

UIGraduateRankAward* UIGraduateRankAward::Create(engine::GameObject* parent) {
  auto* a = PlaceTemplate<UIGraduateRankAward>(PrefabNames::UI_GRADUATE_RANK_AWARD, parent, "UIGraduateRankAward");
  // The children can be found only after the binder has its root. A template that cannot be placed
  // gives null, which callers keep as an empty reference.
  if (a) a->BindChildren();
  return a;
}

void UIGraduateRankNode::Init() {
  InitRow();
  // Creates the gift, so call Init once per row; a second call would place another one. Without a
  // position object the row has no gift, and Fill skips it.
  if (engine::RectTransform* pos = award_pos_rect())
    award_ = engine::Ref<UIGraduateRankAward>(UIGraduateRankAward::Create(pos->gameObject()));
}

void UIGraduateRankNode::Fill(int place, int portraitId, int frameId, const std::string& text, const std::string& name, bool gold,
                              int rounds, const PropConfig& reward, bool own) {
  FillRow(place, portraitId, frameId, name, gold, own, round_rect_img(), own ? kOwnNameRgb : kGraduateNameRgb);
  if (engine::RichText* t = round_tmpu()) {
    t->SetColor(GameUtil::ColorFromRgb(own ? kOwnRoundRgb : kRoundRgb));
    t->SetText(std::to_string(rounds));
  }
  if (UIGraduateRankAward* a = award()) {
    a->Show(reward);
    // Show has also run for an empty reward, which takes its item branch, so the gift is hidden
    // here to keep that content off the screen.
    a->gameObject()->SetActive(reward.Type != ItemId::None);
  }
  if (engine::RectTransform* r = award_pos_rect()) r->gameObject()->SetActive(reward.Count > 0);
  text_ = text;
}

void GraduateRankItem::Refresh() {
  UIGraduateRankNode* row = node();
  if (!row) return;
  const std::string& name = RankNames::DisplayName(data, encryptUserId);
  // GoldPortrait holds a time as text; the name is drawn in gold until that time has passed.
  const bool gold = engine::Time::Now() < VelmoraDefine::VelmoraData::Str2Dt(data.GoldPortrait);
  // The range check also keeps a negative place away from GetRankReward, which would take it as
  // the player's own place and put that reward on this row.
  const PropConfig reward = place >= 1 && place <= 10 ? GraduateMgr::Instance().GetRankReward(place) : PropConfig{};
  row->Fill(place, data.PortraitId, data.FrameId, std::string(), name, gold, data.RoundCompCnt, reward, isMe);
}

// ---- invitation ----

void UIGraduateView::OnInit() {
  OnTap<UIGraduateView>(close_btn(), this, [](UIGraduateView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::Graduate);
  });
  OnTap<UIGraduateView>(enter_btn(), this, [](UIGraduateView& v) { v.Enter(); });
  // The results are dropped on purpose: these calls only make the lookups happen at init.
  for (auto* t : {tittle_tmpu(), desc_1_tmpu(), desc_2_tmpu(), enter_tmpu()}) (void)t;
  bg_rect();
}

void UIGraduateView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "GraduateActivityTittle");
  lang.SetText(desc_1_tmpu(), "GraduateDesc1");
  lang.SetText(desc_2_tmpu(), "GraduateDesc2");
  lang.SetText(enter_tmpu(), "GraduateEnterBtn");
}

void UIGraduateView::OnResize() {
  engine::RectTransform* root = rect();
  engine::RectTransform* bg = bg_rect();
  if (!root || !bg) return;
  const glm::vec2 s = bg->sizeDelta();
  // The size is a divisor below, so a background without one is left as it is.
  if (s.x <= 0.f || s.y <= 0.f) return;
  // The larger ratio makes the picture cover the whole screen, with the excess running over the
  // edges. A 1080 x 1920 picture on a 1080 x 2400 screen gives max(1, 1.25) = 1.25, so it is 1350
  // wide.
  const float k = std::max(root->rect().width / s.x, root->rect().height / s.y);
  bg->SetLocalScale(glm::vec3(k));
}

void UIGraduateView::Enter() {
  GameUtil::PlayButtonClick();
  // Further taps during a join do nothing, so one invitation starts one join at a time.
  if (joinTask_.IsRunning()) return;
  bool force = false;
  // The version check runs only when the remote switch is on. If it asks for an update, the update
  // view opens in place of the join, with the force flag handed on.
  if (GlobalConfigMgr::Instance().Get(OnlineParamSection::version, {"graduate_check_update"}).GetBool() &&
      GameUtil::CheckVersionUpdate(force)) {
    UIMgr::Instance().OpenView<UIViews::Update>({force});
    return;
  }
  joinTask_ = FrameTask::Start(JoinBody());
}

engine::Routine UIGraduateView::JoinBody() {
  // Lives in the routine's frame, so input stays blocked across the wait and is released when the
  // routine ends, however the join turned out.
  ScopedInputBlock block;
  co_yield GraduateMgr::Instance().JoinTask();
  // The join returns no result, so the manager's state tells whether it worked. After a failure
  // the invitation stays open and the player can tap again.
  if (GraduateMgr::Instance().IsRunning()) UIMgr::Instance().CloseView(ViewIds::Graduate);
}

// ---- leaderboards ----

void UIGraduateRankView::OnInit() {
  widget_ = engine::Ref<UICommonGroupRankWidget>(MakeList(rank_rect(), GetBottomInset()));
  OnTap<UIGraduateRankView>(close_btn(), this, [](UIGraduateRankView&) {
    GameUtil::PlayButtonClick();
    UIMgr::Instance().CloseView(ViewIds::GraduateRank);
  });
  tittle_tmpu();
  time_left_tmpu();
}

void UIGraduateRankView::OnRefresh() { LanguageMgr::Instance().SetText(tittle_tmpu(), "GraduateActivityTittle"); }

engine::Routine UIGraduateRankView::OpenAnimation() {
  if (UICommonGroupRankWidget* w = widget()) co_yield w->PlayEnterAnimation();
}

void UIGraduateRankView::OnOpen() {
  SDKInterface::HideBanner();
  // The list gets its size before it is opened.
  Layout();
  if (UICommonGroupRankWidget* w = widget()) w->Open();
  // The time is shown at once and the stamp set with it, so the label is right from the first
  // frame and OnTick follows a second later.
  lastTimeRefresh_ = engine::Time::time();
  GraduateMgr::Instance().ShowTimeLeft(time_left_tmpu());
}

void UIGraduateRankView::OnTick() {
  // Limits the label to one update per second instead of one per frame.
  if (engine::Time::time() - lastTimeRefresh_ < 1.f) return;
  lastTimeRefresh_ = engine::Time::time();
  GraduateMgr::Instance().ShowTimeLeft(time_left_tmpu());
}

void UIGraduateRankView::OnClose() {
  if (UICommonGroupRankWidget* w = widget()) w->Close();
  // OnOpen hid the banner without a check; it comes back only if the scene has one to show.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UIGraduateRankView::Layout() {
  engine::RectTransform* root = rect();
  if (!root) return;
  // The list takes what the top bar leaves: a height of 1920 and a bar of 300 put it at -300 with
  // a height of 1620. A missing bar counts as 0, and the list never gets a negative height.
  const float W = root->rect().width, H = root->rect().height, t = top_rect() ? top_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* r = top_rect()) {
    r->SetAnchoredPosition({0.f, 0.f});
    r->SetSizeDelta({W, t});
  }
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition({0.f, -t});
    r->SetSizeDelta({W, std::max(0.f, H - t)});
  }
  if (UICommonGroupRankWidget* w = widget()) w->SetViewSize({W, std::max(0.f, H - t)}, GetBottomInset());
}

void GraduateFinishViewController::OnVisibleChanged(bool visible) {
  // The lambda asks for the view when it is called instead of capturing a pointer now, so it does
  // not depend on a view that has since been replaced.
  UIRaceFinishViewBase::ListenGroupAnswers(this, visible, GraduateMgr::kSlot, [this] { return view(); });
}

void UIGraduateFinishView::OnInit() {
  widget_ = engine::Ref<UICommonGroupRankWidget>(MakeList(rank_rect(), GetBottomInset()));
  if (engine::RectTransform* pos = award_pos_rect())
    award_ = engine::Ref<UIGraduateRankAward>(UIGraduateRankAward::Create(pos->gameObject()));
  InitButtons();
  // The close button stays without a click: the cycle ends only through the two buttons.
  close_btn();
}

void UIGraduateFinishView::OnRefresh() {
  Localize("GraduateFinishTittle", "GraduateFinishRankDesc", "GraduateFinishAwardDesc", "GraduateFinishClaimBtn");
}

engine::Routine UIGraduateFinishView::OpenAnimation() {
  if (UICommonGroupRankWidget* w = widget()) co_yield w->PlayEnterAnimation();
}

void UIGraduateFinishView::OnOpen() {
  SDKInterface::HideBanner();
  Layout();
  if (UICommonGroupRankWidget* w = widget()) w->Open();
  // Shows the standings already at hand while the backend is asked; LoadTask fills the result
  // again with the answer.
  FillResult();
  // The cycle's final standings come from the backend before the player can end it.
  loaded_ = false;
  if (engine::RectTransform* b = bottom_rect()) b->gameObject()->SetActive(false);
  // The Ref lets the routine notice that the view was destroyed while it waited.
  FrameTask::Start(LoadTask(engine::Ref<UIGraduateFinishView>(this)));
}

void UIGraduateFinishView::OnClose() {
  if (UICommonGroupRankWidget* w = widget()) w->Close();
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
}

void UIGraduateFinishView::FillResult() {
  // The place is stored because End passes it to Finish, so the reward paid is the one shown, even
  // if the rows change in between.
  place_ = GraduateMgr::Instance().GetMyRank();
  if (engine::RichText* t = rank_tmpu()) t->SetText("#" + std::to_string(place_));
  const PropConfig reward = GraduateMgr::Instance().GetRankReward(place_);
  const bool has = reward.Type != ItemId::None;
  // A player outside the rewarded places, or not in the rows at all, gets the state without an
  // award.
  ShowAwardState(has);
  if (has)
    if (UIGraduateRankAward* a = award()) a->Show(reward);
}

void UIGraduateFinishView::Layout() { LayoutStack(0.f); }

void UIGraduateFinishView::End() {
  // Ignores taps that come before the standings have loaded or after the cycle was already ended.
  if (!loaded_) return;
  loaded_ = false;  // one end per opening
  GraduateMgr::Instance().Finish(place_);
  // Closing runs as a task of its own, after Finish has paid and cleared the cycle.
  FrameTask::Start(UIMgr::CloseWhenIdle(ViewIds::GraduateFinish), true);
}

engine::Routine UIGraduateFinishView::LoadTask(engine::Ref<UIGraduateFinishView> self) {
  // Carries the query's outcome back, as the awaited routine gives no return value. It is shared,
  // so it stays valid as long as either routine holds it.
  auto ok = std::make_shared<bool>(false);
  co_yield QueryGroupOrClose(engine::Ref<UIRaceFinishViewBase>(self), GraduateMgr::kSlot, ViewIds::GraduateFinish, ok);
  UIGraduateFinishView* v = nullptr;
  // Two reasons to stop: the query failed, or the view was destroyed during the wait.
  if (!*ok || !(v = self.GetAlive())) co_return;
  if (UICommonGroupRankWidget* w = v->widget()) w->Refresh(true);
  v->FillResult();
  // Set before the buttons appear, so a tap on a visible button is not ignored by End.
  v->loaded_ = true;
  if (engine::RectTransform* b = v->bottom_rect()) b->gameObject()->SetActive(true);
}

void RegisterGraduateViews(ComponentRegistry& registry) {
  registry.Register<UIGraduateRankAward>("UIGraduateRankAward");
  // The texts are the keys by which prefab data finds the class and its fields; renaming one here
  // without the prefab breaks the link.
  registry.Register<UIGraduateRankNode>("UIGraduateRankNode")
      .Field("NormalBg", &UIGraduateRankNode::NormalBg)
      .Field("SelfBg", &UIGraduateRankNode::SelfBg)
      .Field("NormalStarBg", &UIGraduateRankNode::NormalStarBg)
      .Field("SelfStarBg", &UIGraduateRankNode::SelfStarBg)
      .Field("RankImgs", &UIGraduateRankNode::RankImgs);
  registry.Register<UIGraduateView>("UIGraduateView");
  registry.Register<UIGraduateRankView>("UIGraduateRankView");
  registry.Register<UIGraduateFinishView>("UIGraduateFinishView");
  // Ties each id to its controller, which must be in place before the view is opened by that id.
  ViewRegistry::Register<GraduateViewController>(ViewIds::Graduate);
  ViewRegistry::Register<GraduateRankViewController>(ViewIds::GraduateRank);
  ViewRegistry::Register<GraduateFinishViewController>(ViewIds::GraduateFinish);
}
