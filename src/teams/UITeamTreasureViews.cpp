/*
 * Runs the team treasure rank screen, with its chests and ranked member rows, and the intro popup
 * that leads to play or to joining a team. Opening the rank screen draws the treasure info already
 * held, then a frame task checks the time, asks for fresh data and either counts the score up or
 * redraws the header. Chest states are worked out in one function from the score, the stage
 * thresholds and the claim records, so a redraw, a claim and the count-up agree. Rows are built as
 * plain data first and become nodes through two callbacks given to the row list. Tasks check that
 * the view is still alive before touching it after a wait.
 */
#include "src/teams/UITeamTreasureViews.h"
#include "src/teams/TeamViewSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <any>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/text/RichText.h"
#include "engine/tween/TweenService.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnQueryUserTeamDataResult.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ids/view/TeamTreasure.h"
#include "src/core/ids/view/TeamTreasureRank.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_TEAM_BATTLE_RANK_SEPERATE_NODE.h"
#include "src/core/res/names/PrefabName/UI_TEAM_TREASURE_BOX.h"
#include "src/core/res/names/PrefabName/UI_TEAM_TREASURE_RANK_AWARD.h"
#include "src/core/res/names/PrefabName/UI_TEAM_TREASURE_RANK_NODE.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamEventSource.h"
#include "src/teams/UITeamBattleViews.h"
#include "src/ui/widgets/BubbleParams.h"
#include "src/teams/TeamRecords.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {

// The colours are function statics, so the conversion runs once and the returned reference stays
// valid for the whole run.
const engine::Color& TextColor(bool own) {
  static const engine::Color other = GameUtil::ColorFromRgb(0x65250C), mine = GameUtil::ColorFromRgb(0x264A04);
  return own ? mine : other;
}

using teamviews::SetActive;

// Gives null when the resource manager is gone, the prefab is not available or there is no parent.
// Callers test the result and carry on without the node.
engine::GameObject* Instantiate(PrefabName name, engine::GameObject* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  return tpl && parent ? tpl->Instantiate(parent) : nullptr;
}

std::string ScoreText(int score, int max) { return std::to_string(score) + "/" + std::to_string(max); }

}  // namespace

// ---- chest ----

const std::string& UITeamTreasureBox::Sprite(bool open) const {
  // Init clamps number_ to 1..3, so the default branch is chest 3.
  switch (number_) {
    case 1:
      return open ? Box1Open : Box1;
    case 2:
      return open ? Box2Open : Box2;
    default:
      return open ? Box3Open : Box3;
  }
}

// A box carries both looks in one prefab, and valid picks which half shows for good. The rank view
// makes two boxes per chest, one for the normal bar and one for the grey bar. Call this before
// SetState, which branches on valid_ and picks sprites by number_.
void UITeamTreasureBox::Init(int number, bool valid) {
  binder_.SetRoot(gameObject());
  number_ = std::clamp(number, 1, 3);
  valid_ = valid;
  if (engine::UIImage* img = invalid_box_img()) img->SetSprite(teamrank::SpriteOf(Sprite(false)));
  if (engine::UIImage* img = box_img()) img->SetSprite(teamrank::SpriteOf(Sprite(false)));
  SetActive(valid_go(), valid);
  SetActive(invalid_go(), !valid);
  for (auto* t : {claim_tmpu(), valid_count_tmpu(), invalid_count_tmpu()}) (void)t;
  for (auto* g : {complete_go(), claim_btn(), valid_count_go(), invalid_complete_go(), invalid_count_go()}) (void)g;
}

// Writes both halves, so the caller need not know which one this box shows.
void UITeamTreasureBox::SetThreshold(int threshold) {
  if (engine::RichText* t = valid_count_tmpu()) t->SetText(std::to_string(threshold));
  if (engine::RichText* t = invalid_count_tmpu()) t->SetText(std::to_string(threshold));
}

void UITeamTreasureBox::SetClaimText() { LanguageMgr::Instance().SetText(claim_tmpu(), "Claim"); }

// The normal half shows at most one of three marks: the tick, the claim button or the threshold.
// AllComplete matches none of them and leaves just the open chest, while the view shows its own
// all-complete label.
void UITeamTreasureBox::SetState(State s) {
  state_ = s;
  if (valid_) {
    if (engine::UIImage* img = box_img())
      img->SetSprite(teamrank::SpriteOf(Sprite(s == State::Complete || s == State::AllComplete)));
    SetActive(complete_go(), s == State::Complete);
    SetActive(claim_btn(), s == State::Claim);
    SetActive(valid_count_go(), s == State::Normal);
    return;
  }
  // The grey half has no claim button, so a chest whose score is reached looks the same whether or
  // not it was claimed.
  const bool reached = s == State::Claim || s == State::Complete;
  if (engine::UIImage* img = invalid_box_img()) img->SetSprite(teamrank::SpriteOf(Sprite(reached)));
  SetActive(invalid_complete_go(), reached);
  SetActive(invalid_count_go(), s == State::Normal);
}

// ---- member row ----

void UITeamTreasureRankAward::Init() {
  binder_.SetRoot(gameObject());
  for (auto* t : {award_cnt_tmpu(), coin_tmpu()}) (void)t;
  for (auto* i : {award_img(), coin_img()}) (void)i;
  maskables_.Gather(gameObject());
}

// Coins and other items have separate rects, and one of them is hidden. A reward of 100 coins
// reads "100", while 3 of another item read "x3" beside that item's icon.
void UITeamTreasureRankAward::SetReward(const PropConfig& reward) {
  const bool coin = reward.Type == ItemId::Coin;
  SetActive(coin_rect(), coin);
  SetActive(prop_rect(), !coin);
  if (coin) {
    if (engine::RichText* t = coin_tmpu()) t->SetText(std::to_string(reward.Count));
    return;
  }
  if (engine::UIImage* img = award_img()) img->SetSprite(GameUtil::GetItemIconSprite(reward.Type));
  if (engine::RichText* t = award_cnt_tmpu()) t->SetText("x" + std::to_string(reward.Count));
}

void UITeamTreasureRankNode::Init() {
  binder_.SetRoot(gameObject());
  for (auto* t : {rank_tmpu(), name_txt(), gold_name_txt(), battery_tmpu()}) (void)t;
  for (auto* i : {bg_img(), rank_img(), battery_rect_img(), battery_icon_img()}) (void)i;
  look_.Init(portrait_rect());
  // The award is a separate prefab placed in the row's slot. If it cannot be made, award_ stays
  // empty and SetData shows the row without a reward.
  if (engine::RectTransform* slot = award_pos_rect())
    if (engine::GameObject* go = Instantiate(PrefabNames::UI_TEAM_TREASURE_RANK_AWARD, slot->gameObject()))
      if (auto* a = go->GetComponent<UITeamTreasureRankAward>()) {
        a->Init();
        if (auto* r = dynamic_cast<engine::RectTransform*>(&a->transform())) r->SetAnchoredPosition({0.f, 0.f});
        award_ = engine::Ref<UITeamTreasureRankAward>(a);
      }
  // Gathered after the award has been attached, so the award is already part of this row's object
  // tree.
  maskables_.Gather(gameObject());
}

// Rows are reused for different members, so every part is set again here, including hiding the
// award when the reward type is None. Skipping a part would leave the previous member's value on
// screen.
void UITeamTreasureRankNode::SetData(int rank, int portraitId, int frameId, const std::string& name, bool gold, int points,
                                     const PropConfig& reward, bool own) {
  if (engine::UIImage* bg = bg_img()) bg->SetSprite(teamrank::SpriteOf(own ? SelfBg : NormalBg));
  if (engine::UIImage* b = battery_rect_img()) b->SetSprite(teamrank::SpriteOf(own ? SelfStarBg : NormalStarBg));
  teamrank::ShowPlace(rank_img(), rank_tmpu(), rank, RankImgs);
  look_.Show(name_txt(), gold_name_txt(), portraitId, frameId, name, gold, TextColor(own));
  if (engine::RichText* t = battery_tmpu()) {
    t->SetText(std::to_string(points));
    t->SetColor(TextColor(own));
  }
  if (UITeamTreasureRankAward* a = award()) {
    a->gameObject()->SetActive(reward.Type != ItemId::None);
    if (reward.Type != ItemId::None) a->SetReward(reward);
  }
}

// ---- screen ----

UITeamTreasureBox* UITeamTreasureRankView::chest(int i, bool valid) const {
  // Null covers an index out of range, a box that could not be created and one that has since been
  // destroyed.
  const auto& list = valid ? valid_ : invalid_;
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].GetAlive() : nullptr;
}

UICommonTeamBadge* UITeamTreasureRankView::badge() const { return dynamic_cast<UICommonTeamBadge*>(badge_.GetAlive()); }

void UITeamTreasureRankView::OnInit() {
  // The handlers below capture this reference instead of the raw pointer, so a tap that arrives
  // after the view is gone does nothing.
  engine::Ref<UITeamTreasureRankView> self(this);
  auto tap = [](engine::GameObject* go, std::function<void()> fn) {
    if (go) ZEventListener::Get(go)->OnClick = std::move(fn);
  };
  // The full bar width is read here once; SetHeader uses it to place the chests along the bar.
  if (engine::RectTransform* bar = battery_pro_valid_rect()) barWidth_ = bar->sizeDelta().x;
  // Row heights are measured from the prefabs, not from live rows, so BuildRows can lay out the
  // list before a node exists.
  memberH_ = teamrank::TemplateHeight(PrefabNames::UI_TEAM_TREASURE_RANK_NODE);
  sepH_ = teamrank::TemplateHeight(PrefabNames::UI_TEAM_BATTLE_RANK_SEPERATE_NODE);
  if (engine::RectTransform* slot = logo_rect())
    if (UICommonTeamBadge* b = UICommonTeamBadge::Create(slot->gameObject())) badge_ = engine::Ref<engine::Component>(b);
  for (int i = 0; i < TeamTreasureManager::kChestCount; ++i) {
    for (bool valid : {true, false}) {
      engine::RectTransform* parent = valid ? battery_pro_valid_rect() : battery_pro_invalid_rect();
      engine::GameObject* go = parent ? Instantiate(PrefabNames::UI_TEAM_TREASURE_BOX, parent->gameObject()) : nullptr;
      auto* box = go ? go->GetComponent<UITeamTreasureBox>() : nullptr;
      (valid ? valid_ : invalid_).emplace_back(box);
      // A box that failed to load has still been added to its list as an empty reference. That
      // keeps index i equal to chest i in both lists.
      if (!box) continue;
      box->Init(i + 1, valid);
      // Grey boxes get no handlers, so rewards can be previewed or claimed just from the normal
      // ones.
      if (!valid) continue;
      tap(box->valid_go(), [self, i] {
        if (UITeamTreasureRankView* v = self.GetAlive()) v->OnChestClick(i);
      });
      tap(box->claim_btn(), [self, i] {
        if (UITeamTreasureRankView* v = self.GetAlive()) v->OnClaimClick(i);
      });
    }
  }
  tap(close_btn(), [self] {
    if (UITeamTreasureRankView* v = self.GetAlive()) v->OnCloseClick();
  });
  tap(info_btn(), [self] {
    if (UITeamTreasureRankView* v = self.GetAlive()) v->OnInfoClick();
  });
  // The grey bar is up when the player cannot take part, and a tap on it explains that.
  if (engine::UIImage* grey = invalid_battery_pro())
    tap(grey->gameObject(), [] { teamviews::ShowMessage("TeamTreasureNotParticipate"); });

  TeamRankRows::Binding b;
  if (engine::GameObject* sr = rank_sr()) {
    engine::ScrollRect* scroll = UIUtil::GetOrAddComponent<engine::ScrollRect>(sr);
    scroll->horizontal = false;
    scroll->vertical = true;
    if (engine::RectTransform* c = rank_content_rect()) scroll->content = engine::Ref<engine::RectTransform>(c);
    if (auto* vp = Bind<engine::RectTransform>("rank_rect/rank_sr/viewport")) {
      scroll->viewport = engine::Ref<engine::RectTransform>(vp);
      b.viewport = engine::Ref<engine::RectTransform>(vp);
    }
    b.scroll = engine::Ref<engine::ScrollRect>(scroll);
    b.scrollRect = engine::Ref<engine::RectTransform>(Bind<engine::RectTransform>("rank_rect/rank_sr"));
  }
  if (engine::RectTransform* c = rank_content_rect()) b.content = engine::Ref<engine::RectTransform>(c);
  // The row list decides when a node is needed. The first callback creates one for a row kind, the
  // second fills it from the record's index, which points into data_.
  rows_.Init(
      std::move(b),
      [self](int kind, engine::RectTransform* content) -> engine::Component* {
        UITeamTreasureRankView* v = self.GetAlive();
        return v ? v->MakeNode(static_cast<RowKind>(kind), content) : nullptr;
      },
      [self](engine::Component* node, const TeamVirtualList::Record& r) {
        if (UITeamTreasureRankView* v = self.GetAlive()) v->FillNode(node, r.index);
      });
  for (auto* t : {tittle_txt(), team_name_tmpu(), battery_pro_tmpu(), all_complete_tmpu()}) (void)t;
  for (auto* r : {team_rect(), rank_rect(), sync_rect(), top_rect()}) (void)r;
  battery_pro();
}

void UITeamTreasureRankView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_txt(), "TeamTreasureTittle");
  lang.SetText(all_complete_tmpu(), "TeamTreasureClearStage");
  for (auto* list : {&valid_, &invalid_})
    for (auto& ref : *list)
      if (UITeamTreasureBox* box = ref.GetAlive()) box->SetClaimText();
}

// The id is copied out beside the info, so OpenTask can still tell which treasure was on screen
// after info_ has been replaced. With no info the id is empty.
void UITeamTreasureRankView::CacheInfo() {
  info_ = TeamEventSource::Current().TreasureInfo();
  infoId_ = info_ ? info_->TeamTreasureId : std::string();
}

void UITeamTreasureRankView::OnOpen() {
  engine::Ref<UITeamTreasureRankView> self(this);
  if (engine::ScrollRect* s = rows_.scroll()) {
    // Drops a listener left from an earlier open; otherwise one scroll would call OnScroll twice.
    if (scrollListener_) s->onValueChanged.Remove(scrollListener_);
    scrollListener_ = s->onValueChanged.Add([self](glm::vec2) {
      if (UITeamTreasureRankView* v = self.GetAlive()) v->OnScroll();
    });
  }
  // The order matters: ShowHeader draws from info_, so it must be cached first. When there is no
  // info yet, ShowHeader returns at once and OpenTask draws the screen after its refresh.
  CacheInfo();
  Layout();
  ShowHeader();
  // A task from an earlier open must not go on beside the new one, as both would switch the same
  // panels and start count-ups.
  if (open_.IsRunning()) open_.Stop();
  open_ = FrameTask::Start(OpenTask(self));
  SDKInterface::HideBanner();
}

void UITeamTreasureRankView::OnClose() {
  rows_.ForgetOwn();
  if (engine::ScrollRect* s = rows_.scroll(); s && scrollListener_) s->onValueChanged.Remove(scrollListener_);
  scrollListener_ = 0;
  if (open_.IsRunning()) open_.Stop();
  open_.Reset();
  // The local pointer keeps the tween alive while it is killed, and the member is already clear by
  // then.
  if (engine::TweenPtr t = countUp_) {
    countUp_.reset();
    t->Kill(false);
  }
  // OnOpen hid the banner; it comes back just when the scene switcher still counts it as shown.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  rows_.KillSlideIn(true);
}

void UITeamTreasureRankView::OnResize() { Layout(); }

// Stacks the panels from the top, with a as the running distance down. With a top bar of 200 and a
// team panel of 400 in a height of 1920, the team panel starts at -205 and the list at -605, with
// a height of 1315 plus the bottom inset.
void UITeamTreasureRankView::Layout() {
  engine::RectTransform* root = rect();
  if (!root) return;
  const float W = root->rect().width, H = root->rect().height;
  if (engine::RectTransform* r = top_rect()) r->SetAnchoredPosition({0.f, 0.f});
  float a = (top_rect() ? top_rect()->sizeDelta().y : 0.f) + 5.f;
  if (engine::RectTransform* r = sync_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({W, H - a + inset_});
  }
  if (engine::RectTransform* r = team_rect()) r->SetAnchoredPosition({0.f, -a});
  inset_ = GetBottomInset();
  rows_.SetInset(inset_);
  a += team_rect() ? team_rect()->sizeDelta().y : 0.f;
  if (engine::RectTransform* r = rank_rect()) {
    r->SetAnchoredPosition({0.f, -a});
    r->SetSizeDelta({r->sizeDelta().x, H - a + inset_});
  }
  // Set last, after the list rect has its new size. A row of 150 in a view of 1000 with an inset
  // of 50 gives -800.
  rows_.SetPinLine(memberH_ - rows_.viewHeight() + inset_);
}

void UITeamTreasureRankView::ShowHeader() {
  if (!info_) return;
  const TeamEventSource& source = TeamEventSource::Current();
  const std::optional<VelmoraDefine::UserTeamData> flags = source.UserTeam();
  // Both conditions are needed for the grey bar: the player changed team during the treasure and
  // has already claimed a team chest. A change of team without a claim keeps the normal bar.
  const bool banned = flags && flags->isTreasureChangeTeam && TeamRecords::Get().HasClaimedAnyTeamTreasure();
  SetHeader(source.TeamName(), source.TeamLogo(), info_->Score, info_->Level, banned);
  BuildRows();
}

void UITeamTreasureRankView::SetHeader(const std::string& name, const std::string& badgeName, int score, int level, bool banned) {
  // Team names are free text, so markup in them is escaped and shown as typed instead of being
  // applied.
  if (engine::RichText* t = team_name_tmpu()) t->SetText(engine::EscapeRichText(name));
  if (UICommonTeamBadge* b = badge()) b->SetBadge(badgeName);
  SetActive(battery_pro_valid_rect(), !banned);
  SetActive(battery_pro_invalid_rect(), banned);
  const std::vector<int> stages = TeamTreasureManager::GetStageThresholds(level);
  // The last threshold is the full length of the bar. With no stages the divisor falls back to 1,
  // which avoids dividing by zero.
  const int max = stages.empty() ? 1 : stages.back();
  if (engine::RichText* t = battery_pro_tmpu()) t->SetText(ScoreText(score, max));
  const float fill = ProgressFill(static_cast<float>(score), static_cast<float>(max));
  if (engine::UIImage* f = battery_pro()) f->SetFillAmount(fill);
  if (engine::UIImage* f = invalid_battery_pro()) f->SetFillAmount(fill);
  for (int i = 0; i < TeamTreasureManager::kChestCount; ++i) {
    const bool has = static_cast<size_t>(i) < stages.size();
    for (bool valid : {true, false})
      if (UITeamTreasureBox* box = chest(i, valid)) {
        box->gameObject()->SetActive(has);
        // A level with fewer stages hides the spare boxes. Going on from here would read past the
        // end of stages.
        if (!has) continue;
        // Maps a threshold to a position measured from the bar's centre, then shifts it 50 to the
        // left. With thresholds 50, 100 and 200 and a bar 800 wide, the chests land at -250, -50
        // and 350. The casts come first so the division is not done in integers.
        const float x = (static_cast<float>(stages[static_cast<size_t>(i)]) / static_cast<float>(max) - 0.5f) * barWidth_ - 50.f;
        if (auto* r = dynamic_cast<engine::RectTransform*>(&box->transform())) r->SetAnchoredPosition({x, 0.f});
        box->SetThreshold(stages[static_cast<size_t>(i)]);
      }
  }
  RefreshChests(score, stages);
}

// Sets each staged chest on both bars. With thresholds 50, 100 and 200, a score of 120 and chest 0
// claimed, the states are Complete, Claim and Normal.
void UITeamTreasureRankView::RefreshChests(int score, const std::vector<int>& thresholds) {
  const bool all = TeamTreasureManager::Instance().AllChestsClaimed();
  SetActive(all_complete_tmpu(), all);
  for (int i = 0; i < TeamTreasureManager::kChestCount && static_cast<size_t>(i) < thresholds.size(); ++i) {
    using S = UITeamTreasureBox::State;
    S s = S::Normal;
    // The claim record is tested before the score, because a claimed chest also has its threshold
    // reached and would otherwise offer its claim button again.
    if (all) s = S::AllComplete;
    else if (TeamRecords::Get().GetTeamTreasureClaimState(i) >= 1) s = S::Complete;
    else if (score >= thresholds[static_cast<size_t>(i)]) s = S::Claim;
    for (bool valid : {true, false})
      if (UITeamTreasureBox* box = chest(i, valid)) box->SetState(s);
  }
}

// Counts the bar and the score text up over one second. It expects the bar to stand at from
// already, as ShowHeader leaves it, and does nothing when the score has not risen.
void UITeamTreasureRankView::TweenProgress(const std::vector<int>& thresholds, float from, float to) {
  if (from >= to) return;
  if (engine::TweenPtr t = countUp_) {
    countUp_.reset();
    t->Kill(false);
  }
  const int max = thresholds.empty() ? 1 : thresholds.back();
  struct Count {
    float value = 0.f, previous = 0.f;
  };
  // The running value is shared by the getter, the setter and the update callback, which outlive
  // this call.
  auto count = std::make_shared<Count>(Count{from, from});
  engine::Ref<UITeamTreasureRankView> self(this);
  auto tween = engine::To<float>([count] { return count->value; }, [count](float v) { count->value = v; }, to, 1.f);
  tween->SetEase(engine::Ease::Linear);
  tween->SetLink([self] { return self.GetAlive() != nullptr; });
  tween->OnUpdate([self, count, thresholds, max] {
    UITeamTreasureRankView* v = self.GetAlive();
    if (!v) return;
    const float fill = ProgressFill(count->value, static_cast<float>(max));
    if (engine::UIImage* f = v->battery_pro()) f->SetFillAmount(fill);
    if (engine::UIImage* f = v->invalid_battery_pro()) f->SetFillAmount(fill);
    const int now = static_cast<int>(std::floor(count->value)), before = static_cast<int>(std::floor(count->previous));
    // The fill moves on every update, but the text changes just when the whole number does.
    if (now != before) {
      if (engine::RichText* t = v->battery_pro_tmpu()) t->SetText(ScoreText(now, max));
      // Tests for a threshold passed since the last update, since a fast count can skip the exact
      // value: going from 48 to 53 still triggers the one at 50. One refresh covers all the
      // chests, so the loop stops at the first hit.
      for (int t : thresholds)
        if (before < t && t <= now) {
          v->RefreshChests(now, thresholds);
          break;
        }
    }
    count->previous = count->value;
  });
  tween->OnComplete([self] {
    if (UITeamTreasureRankView* v = self.GetAlive()) v->countUp_.reset();
  });
  countUp_ = tween;
}

void UITeamTreasureRankView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::TeamTreasureRank);
}

void UITeamTreasureRankView::OnInfoClick() {
  GameUtil::PlayButtonClick();
  UIMgr::Instance().CloseView(ViewIds::TeamTreasureRank);
  // The intro gets this view as the one to open next, so closing it brings the player back here.
  UIMgr::Instance().OpenView<UIViews::TeamTreasure>({UITeamTreasureView::Mode::Play, ViewIds::TeamTreasureRank});
}

// Previews the chest's rewards in a bubble above it. If no rewards are found for this chest and
// level, the bubble gets an empty list.
void UITeamTreasureRankView::OnChestClick(int i) {
  if (!info_) return;
  UITeamTreasureBox* box = chest(i, true);
  ShowBubbleParam p;
  p.isProp = true;
  if (box) p.target = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&box->transform()));
  p.dir = ShowBubbleParam::BubbleDir::Up;
  p.props = TeamTreasureManager::GetChestRewards(i, info_->Level).value_or(std::vector<PropConfig>{});
  p.offset = {0.f, 50.f};
  UIMgr::Instance().OpenView<UIViews::ShowBubble>({p});
}

void UITeamTreasureRankView::OnClaimClick(int i) {
  if (!info_) return;
  TeamTreasureManager& mgr = TeamTreasureManager::Instance();
  // A member who added nothing to the score cannot claim, even when the team has reached the
  // chest.
  if (mgr.GetMyContribution(info_) <= 0) {
    teamviews::ShowMessage("TeamBattleNoContribution");
    return;
  }
  const int level = info_->Level;
  // The rewards, the claimed chest and its pending report are one write; the server is told after.
  std::optional<std::vector<PropConfig>> list = mgr.ClaimChest(i, *info_);
  // Nothing was claimed, so the chests keep their state and neither a report nor an analytics
  // event is sent.
  if (!list) return;
  RefreshChests(info_->Score, TeamTreasureManager::GetStageThresholds(level));
  FrameTask::Start(mgr.ReportPendingChests(), true);
  SDKInterface::TrackTA("claim_team_treasure", [level, i](TaProperties& p) {
    p.Add("pass_level_count", PDS::GetInt(K::CurLevel) - PDS::GetInt(K::TeamTreasureStartLv));
    p.Add("team_level", level);
    // Chests count from 0 in the code and from 1 in the analytics.
    p.Add("claim_level", i + 1);
  });
  if (!list->empty()) UIMgr::Instance().OpenView<UIViews::Awards>({*list});
}

// Shows what is held, checks whether the treasure is still open, fetches if due, then brings the
// screen up to date. OnClose and a new OnOpen stop it through open_, and the last line clears that
// handle.
engine::Routine UITeamTreasureRankView::OpenTask(engine::Ref<UITeamTreasureRankView> self) {
  UITeamTreasureRankView* v = self.GetAlive();
  if (!v) co_return;
  TeamEventSource& source = TeamEventSource::Current();
  TeamTreasureManager& mgr = TeamTreasureManager::Instance();
  // The old score and id are copied now, because CacheInfo replaces info_ further down and the
  // count-up needs the value the bar started from.
  const bool had = v->info_ != nullptr;
  const int oldScore = had ? v->info_->Score : -1;
  const std::string oldId = v->infoId_;
  // With held data the list slides in at once; without it the sync panel covers the wait.
  SetActive(v->sync_rect(), !had);
  SetActive(v->team_rect(), had);
  SetActive(v->rank_rect(), had);
  if (had) co_yield v->SlideInTask();
  TeamTreasureStatus status = TeamTreasureStatus::Unknown;
  // The flag is shared so that the checking task writes to memory that stays valid whatever
  // happens to this one.
  auto timeOk = std::make_shared<bool>(false);
  engine::Routine check = teamviews::ValidateTimeInto(timeOk);
  co_yield std::move(check);
  if (*timeOk) {
    co_yield source.RefreshUserTeamData();
    status = mgr.GetTreasureStatus(false);
  }
  // Several waits have passed, and v has not been used since the first of them. It is fetched
  // again here before the next use.
  if (!(v = self.GetAlive())) co_return;
  bool refresh = false;
  const float now = engine::Time::time();
  // A first load ignores the refresh gap. A treasure that is no longer open is still shown and
  // refreshed if there was data, which lets the end reward below be given. Everything else shows a
  // message and closes, and a failed time check leaves the status Unknown, which gives the
  // no-internet message.
  if (status == TeamTreasureStatus::OK) refresh = !had || now >= v->nextRefresh_;
  else if (status == TeamTreasureStatus::NotOpen && had) refresh = now >= v->nextRefresh_;
  else {
    teamviews::ShowMessage(status == TeamTreasureStatus::NoTeam    ? "TeamTreasureNoTeamDesc"
                           : status == TeamTreasureStatus::NotOpen ? "TeamTreasureNotOpenDesc"
                                                                   : "NoInternetPop");
    teamviews::CloseSoon(ViewIds::TeamTreasureRank);
  }
  if (refresh) {
    // The gap is set before the request, so a failed one also counts and reopening the screen
    // quickly does not ask again.
    v->nextRefresh_ = now + kRefreshGap;
    co_yield source.RefreshTeamTreasure();
    if (!(v = self.GetAlive())) co_return;
    if (!had) {
      v->CacheInfo();
      v->ShowHeader();
    }
    // Chest claims a kill or a failed reply left unreported are sent again.
    FrameTask::Start(mgr.ReportPendingChests(), true);
    if (std::optional<std::vector<PropConfig>> list = mgr.EndWithRankReward(); list && !list->empty())
      UIMgr::Instance().OpenView<UIViews::Awards>({*list});
  }
  SetActive(v->rank_rect(), true);
  SetActive(v->team_rect(), true);
  SetActive(v->sync_rect(), false);
  // The slide-in locks the rows; rebuilding them waits until it has let go.
  while (v->rows_.locked()) {
    co_yield engine::NextFrame{};
    if (!(v = self.GetAlive())) co_return;
  }
  // Without a refresh the score is unchanged, and TweenProgress returns at once because from
  // equals to.
  if (had) {
    v->CacheInfo();
    if (v->info_ && v->infoId_ != oldId) {
      // Another round's data (a new week, another team): shown whole, not counted up from the old.
      Log::InfoFormat("[TeamTreasure] the treasure changed from {0} to {1}", oldId, v->infoId_);
      v->ShowHeader();
    } else if (v->info_ && v->info_->Score > 0) {
      v->TweenProgress(TeamTreasureManager::GetStageThresholds(v->info_->Level), static_cast<float>(oldScore),
                       static_cast<float>(v->info_->Score));
    }
  }
  v->BuildRows();
  v->open_.Reset();
}

void UITeamTreasureRankView::BuildRows() {
  entries_ = teamrank::MemberEntries<ShowDataWrapper>(info_ && info_->TeamMemberList ? &*info_->TeamMemberList : nullptr,
                                                      TeamEventSource::Current().UserIdMd5(),
                                                      &VelmoraDefine::VelmoraData::TeamTreasureCnt, "TeamTreasureNotParticipate");

  TeamTreasureManager& mgr = TeamTreasureManager::Instance();
  // The layout helper calls back for member entries: the callback fills the row and returns its
  // height. Separators take their height from sepH_.
  teamrank::LayoutEntries(rows_, entries_, data_, sepH_, [this, &mgr](const ShowDataWrapper& e, RowData& d) {
    const VelmoraDefine::VelmoraData& u = teamrank::MemberData(*e.member);
    d.gold = teamrank::GoldOn(u);
    // Members without a contribution and banned ones keep the default reward.
    if (u.TeamTreasureCnt > 0 && !e.member->isBan) d.reward = mgr.GetRankReward(e.rank);
    d.name = u.Name;
    d.portraitId = u.PortraitId;
    d.frameId = u.FrameId;
    d.contribution = u.TeamTreasureCnt;
    return memberH_;
  });
}

engine::Component* UITeamTreasureRankView::MakeNode(RowKind kind, engine::RectTransform* content) {
  const PrefabName name =
      kind == RowKind::Seperate ? PrefabNames::UI_TEAM_BATTLE_RANK_SEPERATE_NODE : PrefabNames::UI_TEAM_TREASURE_RANK_NODE;
  engine::GameObject* go = content ? Instantiate(name, content->gameObject()) : nullptr;
  if (!go) return nullptr;
  if (auto* m = go->GetComponent<UITeamTreasureRankNode>()) {
    m->Init();
    return m;
  }
  if (auto* s = go->GetComponent<UITeamBattleRankSeperateNode>()) {
    s->Init();
    return s;
  }
  // Neither expected component was found, so the fresh instance is destroyed instead of being left
  // in the list as an unmanaged row.
  engine::GameObject::Destroy(go);
  return nullptr;
}

void UITeamTreasureRankView::FillNode(engine::Component* node, size_t index) {
  // A record can ask for an index the current data no longer has; the node then keeps its content.
  if (index >= data_.size()) return;
  const RowData& d = data_[index];
  if (auto* s = dynamic_cast<UITeamBattleRankSeperateNode*>(node)) s->SetData(d.separatorStyle, d.separatorKey);
  else if (auto* m = dynamic_cast<UITeamTreasureRankNode*>(node))
    m->SetData(d.rank, d.portraitId, d.frameId, d.name, d.gold, d.contribution, d.reward, d.own);
}

// Plays the entry animation and ends the list's slide-in state, which OpenTask waits on before it
// rebuilds the rows.
engine::Routine UITeamTreasureRankView::SlideInTask() {
  engine::Ref<UITeamTreasureRankView> self(this);
  engine::SequencePtr seq = rows_.StartSlideIn();
  co_yield engine::WaitForTween(seq);
  if (UITeamTreasureRankView* v = self.GetAlive()) v->rows_.EndSlideIn();
}

// ---- intro ----

void TeamTreasureViewController::OnParams(const Params& params) {
  // The mode is checked as a number, so a value outside 0..2, such as 7, becomes None, and
  // SyncTask then finds out the mode itself.
  const int mode = static_cast<int>(params.mode);
  if (UITeamTreasureView* v = view())
    v->SetArgs(mode >= 0 && mode <= 2 ? params.mode : UITeamTreasureView::Mode::None, static_cast<int>(params.next));
}

void TeamTreasureViewController::OnVisibleChanged(bool visible) {
  // Unregistering first covers both directions: hiding leaves no listener behind, and showing
  // twice does not register a second one.
  ZEventSystem::Unregister(GameEventIds::OnQueryUserTeamDataResult, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnQueryUserTeamDataResult>(this, [this](const GameEvents::OnQueryUserTeamDataResult& e) {
    if (UITeamTreasureView* v = view()) v->SetQueryResult(e.success);
  });
}

void UITeamTreasureView::OnInit() {
  engine::Ref<UITeamTreasureView> self(this);
  // The sound flag is true for the close button alone. The play and join handlers play the click
  // themselves, and a tap on the background is silent.
  auto tap = [self](engine::GameObject* go, void (UITeamTreasureView::*method)(), bool sound) {
    if (!go) return;
    ZEventListener::Get(go)->OnClick = [self, method, sound] {
      if (sound) GameUtil::PlayButtonClick();
      if (UITeamTreasureView* v = self.GetAlive()) (v->*method)();
    };
  };
  tap(bg_close_go(), &UITeamTreasureView::CloseAndOpenNext, false);
  tap(close_btn(), &UITeamTreasureView::CloseAndOpenNext, true);
  tap(play_btn(), &UITeamTreasureView::OnPlayClick, false);
  tap(join_btn(), &UITeamTreasureView::OnJoinClick, false);
  for (auto* t : {tittle_tmpu(), play_desc_tmpu(), join_desc_tmpu(), play_tmpu(), join_tmpu()}) (void)t;
  festval_rect();
  sync_go();
}

void UITeamTreasureView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), "TeamTreasureTittle");
  lang.SetText(play_tmpu(), "TeamTreasurePlayBtn");
  lang.SetText(join_tmpu(), "TeamTreasureJoinBtn");
  lang.SetText(play_desc_tmpu(), "TeamTreasureDesc");
  lang.SetText(join_desc_tmpu(), "TeamTreasureNoTeamDesc");
}

engine::Routine UITeamTreasureView::OpenAnimation() {
  return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
}

engine::Routine UITeamTreasureView::CloseAnimation() {
  return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
}

void UITeamTreasureView::OnOpen() {
  // With mode None this hides both button sets, so the popup offers neither until SyncTask has an
  // answer.
  ApplyMode();
  StopSync();
  sync_ = FrameTask::Start(SyncTask(engine::Ref<UITeamTreasureView>(this)));
}

void UITeamTreasureView::OnClose() { StopSync(); }

void UITeamTreasureView::StopSync() {
  if (sync_.IsRunning()) sync_.Stop();
  sync_.Reset();
  // A stopped task never reaches its own line that hides the indicator, so it is hidden here.
  SetActive(sync_go(), false);
}

void UITeamTreasureView::ApplyMode() {
  SetActive(play_btn(), mode_ == Mode::Play);
  SetActive(play_desc_tmpu(), mode_ == Mode::Play);
  SetActive(join_btn(), mode_ == Mode::Join);
  SetActive(join_desc_tmpu(), mode_ == Mode::Join);
}

// Settles mode None into Play or Join. No team id means Join without a query, while a known one is
// confirmed first. A mode given by the caller is kept and applied as it is.
engine::Routine UITeamTreasureView::SyncTask(engine::Ref<UITeamTreasureView> self) {
  UITeamTreasureView* v = self.GetAlive();
  if (!v) co_return;
  SetActive(v->sync_go(), true);
  TeamEventSource& source = TeamEventSource::Current();
  if (v->mode_ == Mode::None) {
    if (!source.TeamId().empty()) {
      // Cleared before the query is sent: clearing it afterwards could wipe an answer the
      // controller has already passed in, and the wait would miss it.
      v->queryResult_ = 0;
      co_yield source.QueryUserTeamData();
      co_yield GameUtil::WaitWhilePending(self, &UITeamTreasureView::queryResult_, 0);
      if (!(v = self.GetAlive())) co_return;
      if (v->queryResult_ == 1) {
        // The team id is read again after the answer, since the update may show that the player no
        // longer has a team.
        v->mode_ = source.TeamId().empty() ? Mode::Join : Mode::Play;
      } else {
        teamviews::ShowMessage("NoInternetPop");
        // On failure the mode stays None, so the popup closes without having offered either
        // button.
        v->CloseAndOpenNext();
      }
    } else {
      v->mode_ = Mode::Join;
    }
  }
  if (!(v = self.GetAlive())) co_return;
  SetActive(v->sync_go(), false);
  v->ApplyMode();
  v->sync_.Reset();
}

void UITeamTreasureView::CloseAndOpenNext() {
  FrameTask::Start(teamviews::CloseAndOpenNextTask(ViewIds::TeamTreasure, next_), true);
}

void UITeamTreasureView::OnPlayClick() {
  GameUtil::PlayButtonClick();
  GameUtil::CloseViewThenOpenLevelStart(ViewIds::TeamTreasure);
}

void UITeamTreasureView::OnJoinClick() {
  GameUtil::PlayButtonClick();
  FrameTask::Start(teamviews::JoinTask(ViewIds::TeamTreasure), true);
}

void RegisterTeamTreasureViews(ComponentRegistry& registry) {
  // The field keys are plain strings, so renaming a member does not rename its key; the two have
  // to be kept in step by hand.
  registry.Register<UITeamTreasureBox>("UITeamTreasureBox")
      .Field("Box1", &UITeamTreasureBox::Box1)
      .Field("Box2", &UITeamTreasureBox::Box2)
      .Field("Box3", &UITeamTreasureBox::Box3)
      .Field("Box1Open", &UITeamTreasureBox::Box1Open)
      .Field("Box2Open", &UITeamTreasureBox::Box2Open)
      .Field("Box3Open", &UITeamTreasureBox::Box3Open);
  registry.Register<UITeamTreasureRankAward>("UITeamTreasureRankAward");
  registry.Register<UITeamTreasureRankNode>("UITeamTreasureRankNode")
      .Field("NormalBg", &UITeamTreasureRankNode::NormalBg)
      .Field("SelfBg", &UITeamTreasureRankNode::SelfBg)
      .Field("NormalStarBg", &UITeamTreasureRankNode::NormalStarBg)
      .Field("SelfStarBg", &UITeamTreasureRankNode::SelfStarBg)
      .Field("RankImgs", &UITeamTreasureRankNode::RankImgs);
  registry.Register<UITeamTreasureRankView>("UITeamTreasureRankView");
  registry.Register<UITeamTreasureView>("UITeamTreasureView");
  ViewRegistry::Register<TeamTreasureRankViewController>(ViewIds::TeamTreasureRank);
  ViewRegistry::Register<TeamTreasureViewController>(ViewIds::TeamTreasure);
}
