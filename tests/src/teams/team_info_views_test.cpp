// The team info view, its member rows, the edit view and the change and leave confirmations, on
// their real templates against the local backend, through injected taps; captures at 1080x1920 in
// Russian (the longest shipped texts) with long names.
#include <algorithm>
#include <string>
#include <vector>

#include "src/core/ids/view/ChangeTeamConfirm.h"
#include "src/core/ids/view/LeaveTeamConfirm.h"
#include "src/core/ids/view/ShowFuncBubble.h"
#include "src/core/ids/view/TeamEdit.h"
#include "src/core/ids/view/TeamInfo.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/names/PrefabName/UI_TEAM_INFO_NODE.h"
#include "src/teams/TeamSelectors.h"
#include "src/teams/UITeamConfirmViews.h"
#include "src/teams/UITeamEditView.h"
#include "src/teams/UITeamInfoNode.h"
#include "src/teams/UITeamInfoView.h"
#include "src/ui/main/widgets/UIBubbleViews.h"
#include "tests/src/teams/TeamViewsFixture.h"

namespace teamviews {
namespace {

constexpr int kRussian = 2;
const std::string kLongTeam = "Ночные Совы";  // the longest a team name may be (11)
const std::string kOtherTeam = "Лесные Лисы";

class TeamInfoTest : public TeamViewsTest {
 protected:
  explicit TeamInfoTest(bool graphics = false) : TeamViewsTest(graphics) {}
  // One team: leader, co-leader and two plain members; an outsider leads a team of their own.
  void SetUp() override {
    TeamViewsTest::SetUp();
    PlayerDataStore::SetInt(PlayerDataKey::CurrentLanguage, kRussian);
    lead = As("dev-lead", "Alexandrina", 320);
    ASSERT_TRUE(Run(player->CreateTeam(Badge(0), kLongTeam, "Играем <b>каждый</b> день", 1, 0, "", false)));
    team = player->TeamId;
    ASSERT_FALSE(team.empty());
    co = As("dev-co", "Konstantin", 250);
    ASSERT_TRUE(Run(player->JoinTeam(team, false)));
    mem = As("dev-mem", "Maximilian", 180);
    ASSERT_TRUE(Run(player->JoinTeam(team, false)));
    mem2 = As("dev-mem2", "Valentina", 120);
    ASSERT_TRUE(Run(player->JoinTeam(team, false)));
    out = As("dev-out", "Svyatoslav", 90);
    ASSERT_TRUE(Run(player->CreateTeam(Badge(1), kOtherTeam, "", 1, 0, "", false)));
    other = player->TeamId;
    As("dev-lead", "", 320);
    LoadOwnTeam(team);
    ASSERT_TRUE(Run(player->AddTeamAdmin(co, false)));
  }

  static std::string Badge(size_t i) {
    const auto& all = ResMgr::InstanceIfAlive()->AllBadges;
    return all.empty() ? std::string("1") : all[std::min(i, all.size() - 1)].Name;
  }

  UITeamInfoView* OpenInfo(const std::string& id, size_t rows) {
    EXPECT_TRUE(mgr().OpenView(ViewIds::TeamInfo, {std::any(id)}));
    auto* v = mgr().GetView<UITeamInfoView>(ViewIds::TeamInfo);
    EXPECT_NE(v, nullptr);
    if (!v) return nullptr;
    EXPECT_TRUE(RunUntil([&] { return !v->busy() && v->rows().size() == rows; })) << v->rows().size();
    EXPECT_TRUE(RunUntil([&] { return !mgr().GetController(ViewIds::TeamInfo)->IsBusy; }));
    EXPECT_TRUE(v->missingBindings().empty());
    return v;
  }
  void CloseAll() {
    for (ViewId id :
         {ViewIds::ShowFuncBubble, ViewIds::TeamEdit, ViewIds::LeaveTeamConfirm, ViewIds::ChangeTeamConfirm, ViewIds::TeamInfo})
      if (Open(id)) {
        mgr().CloseView(id);
        SettleView(id);
      }
    Step(2);
  }
  const UITeamInfoView::MemberRow* RowOf(UITeamInfoView* v, const std::string& id) {
    for (const auto& r : v->rows())
      if (r.member.userId == id) return &r;
    return nullptr;
  }
  // Taps a member's row; the keys of the bubble that opens (none: no bubble).
  std::vector<std::string> TapRow(UITeamInfoView* v, const std::string& id) {
    const auto* row = RowOf(v, id);
    EXPECT_TRUE(row && row->Node()) << id;
    if (!row || !row->Node()) return {};
    Tap(row->Node()->gameObject());
    SettleView(ViewIds::ShowFuncBubble);
    std::vector<std::string> keys;
    if (auto* b = mgr().GetView<UIShowFuncBubbleView>(ViewIds::ShowFuncBubble); b && Open(ViewIds::ShowFuncBubble))
      for (const auto& n : b->buttons())
        if (UIShowFuncBubbleNode* node = n.GetAlive(); node && node->gameObject()->activeInHierarchy())
          keys.push_back(node->data().key);
    return keys;
  }
  void TapBubble(const std::string& key) {
    auto* b = mgr().GetView<UIShowFuncBubbleView>(ViewIds::ShowFuncBubble);
    ASSERT_NE(b, nullptr);
    for (const auto& n : b->buttons())
      if (UIShowFuncBubbleNode* node = n.GetAlive(); node && node->data().key == key) {
        Tap(node->gameObject());
        return;
      }
    FAIL() << "no bubble button " << key;
  }
  void CloseBubble() {
    if (!Open(ViewIds::ShowFuncBubble)) return;
    mgr().CloseView(ViewIds::ShowFuncBubble);
    SettleView(ViewIds::ShowFuncBubble);
  }

  std::string lead, co, mem, mem2, out, team, other;
};

TEST_F(TeamInfoTest, EachRoleSeesItsButtonsAndRowActionsAndTheBackendAnswersEveryAction) {
  using Keys = std::vector<std::string>;
  const Keys none, kick{"TeamKickBtn"}, promote{"TeamAddAdminBtn", "TeamKickBtn"}, demote{"TeamRemoveAdminBtn", "TeamKickBtn"};
  struct Case {
    const char* role;
    std::string device;
    std::string ownTeam;
    bool join, leave, edit;
    // Expected bubble per row: leader, co-leader, member, the viewer's own row is `none`.
    Keys onLead, onCo, onMem;
  };
  const std::vector<Case> cases = {
      {"leader", "dev-lead", team, false, true, true, none, demote, promote},
      {"coleader", "dev-co", team, false, true, true, none, none, kick},
      {"member", "dev-mem", team, false, true, false, none, none, none},
      {"outsider", "dev-out", other, true, false, false, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    As(c.device, "", 300);
    LoadOwnTeam(c.ownTeam);
    UITeamInfoView* v = OpenInfo(team, 4);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->join_btn()->activeInHierarchy(), c.join);
    EXPECT_EQ(v->leave_btn()->activeInHierarchy(), c.leave);
    EXPECT_EQ(v->edit_btn()->activeInHierarchy(), c.edit);
    EXPECT_EQ(v->team_name_tmpu()->text(), engine::EscapeRichText(kLongTeam));
    EXPECT_EQ(v->team_desc_tmpu()->text(), engine::EscapeRichText("Играем <b>каждый</b> день"));
    EXPECT_EQ(v->memebers_tmpu()->text(), "4/" + std::to_string(player->GetTempTeamData()->maxMemberCount));
    // Highest level first.
    ASSERT_EQ(v->rows().size(), 4u);
    EXPECT_EQ(v->rows()[0].member.userId, lead);
    EXPECT_EQ(v->rows()[3].member.userId, mem2);
    EXPECT_EQ(TapRow(v, lead), c.onLead);
    CloseBubble();
    EXPECT_EQ(TapRow(v, co), c.onCo);
    CloseBubble();
    EXPECT_EQ(TapRow(v, mem), c.onMem);
    CloseBubble();
    CloseAll();
  }

  // The co-leader kicks a plain member through the bubble; the backend takes it and the view
  // shows the team as it now is.
  As("dev-co", "", 250);
  LoadOwnTeam(team);
  UITeamInfoView* v = OpenInfo(team, 4);
  ASSERT_EQ(TapRow(v, mem2), kick);
  TapBubble("TeamKickBtn");
  ASSERT_TRUE(RunUntil([&] { return v->rows().size() == 3; }));
  EXPECT_EQ(server->TeamMembers(team).size(), 3u);
  CloseAll();

  // The leader takes the co-leader's role away and gives it to the plain member.
  As("dev-lead", "", 320);
  LoadOwnTeam(team);
  v = OpenInfo(team, 3);
  ASSERT_EQ(TapRow(v, co), demote);
  TapBubble("TeamRemoveAdminBtn");
  ASSERT_TRUE(RunUntil([&] { return RowOf(v, co) && !RowOf(v, co)->member.isCoLeader; }));
  ASSERT_EQ(TapRow(v, mem), promote);
  TapBubble("TeamAddAdminBtn");
  ASSERT_TRUE(RunUntil([&] { return RowOf(v, mem) && RowOf(v, mem)->member.isCoLeader; }));
  EXPECT_TRUE(RowOf(v, mem)->Node()->co_leader_go()->activeInHierarchy());
  const auto& admins = player->GetTempTeamData()->adminList;
  ASSERT_TRUE(admins);
  EXPECT_EQ(*admins, std::vector<velmora::Text>{mem});
  CloseAll();
}

TEST_F(TeamInfoTest, ARowsActionsFollowTheMemberItHoldsAndALeaderInTheAdminListActsAsLeader) {
  velmora::Team t;
  t.leaderId = "a";
  t.adminList = std::vector<velmora::Text>{"a", "b"};
  t.memberDictionary = std::map<std::string, velmora::Text>{
      {"a", R"({"Name":"A","CurLevel":5,"weeklyHelps":1})"},
      {"b", R"({"Name":"B","CurLevel":9})"},
      {"c", R"({"Name":"C","CurLevel":5,"weeklyHelps":1})"},
      {"d", R"({"Name":"D","CurLevel":5,"weeklyHelps":3})"},
      {"e", "not a record"},
  };
  const auto members = UITeamInfoView::ReadMembers(t, "a");
  std::vector<std::string> order;
  for (const auto& m : members) order.push_back(m.userId);
  // Level, then weekly helps, then id; the unreadable record is left out and logged.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "a", "c"}));
  EXPECT_TRUE(Logged("解析社团成员信息失败"));
  const TeamMemberData& self = members[2];
  EXPECT_TRUE(self.isSelf && self.isLeader && self.isCoLeader);
  // As leader (the viewer flags as the view sets them: co-leader only when not leader).
  EXPECT_TRUE(UITeamInfoView::ActionsFor(true, false, self).empty());
  using P = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(UITeamInfoView::ActionsFor(true, false, members[0]), (P{{2, "TeamRemoveAdminBtn"}, {1, "TeamKickBtn"}}));
  EXPECT_EQ(UITeamInfoView::ActionsFor(false, true, members[3]), (P{{1, "TeamKickBtn"}}));
  EXPECT_TRUE(UITeamInfoView::ActionsFor(false, false, members[3]).empty());

  // On the row: only the leader tag, with the name raised; ranks past the badges show a number.
  auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_TEAM_INFO_NODE);
  ASSERT_NE(tpl, nullptr);
  auto* node = tpl->Instantiate(root->RootTransform->gameObject())->GetComponent<UITeamInfoNode>();
  ASSERT_NE(node, nullptr);
  node->Bind();
  EXPECT_TRUE(node->binder().missing().empty());
  struct RowCase {
    int rank;
    bool gold, leader, coLeader;
    bool badge, leaderTag, coTag;
    float nameY;
  };
  for (const RowCase& c :
       {RowCase{1, false, true, true, true, true, false, 23.9f}, RowCase{4, true, false, true, false, false, true, 23.9f},
        RowCase{0, false, false, false, false, false, false, 3.9f}}) {
    node->SetData(c.rank, 3, 2, "<i>Ann</i>", c.gold, 7, 40, false, c.leader, c.coLeader);
    EXPECT_EQ(node->rank_img()->gameObject()->activeSelf(), c.badge) << c.rank;
    EXPECT_EQ(node->rank_tmpu()->gameObject()->activeSelf(), !c.badge) << c.rank;
    EXPECT_EQ(node->leader_go()->activeSelf(), c.leaderTag);
    EXPECT_EQ(node->co_leader_go()->activeSelf(), c.coTag);
    EXPECT_EQ(node->name_txt()->gameObject()->activeSelf(), !c.gold);
    EXPECT_EQ(node->gold_name_txt()->gameObject()->activeSelf(), c.gold);
    engine::RichText* shown = c.gold ? node->gold_name_txt() : node->name_txt();
    EXPECT_EQ(shown->text(), engine::EscapeRichText("<i>Ann</i>"));
    EXPECT_NEAR(dynamic_cast<engine::RectTransform*>(&shown->transform())->anchoredPosition().y, c.nameY, 1e-3);
  }
}

TEST_F(TeamInfoTest, JoinGuardsComeBeforeAnyCallAndAChangeOfTeamGoesThroughItsConfirmation) {
  // The leader raises the level and later closes the team; the outsider's joins stop on the device.
  server->ClearRequests();
  As("dev-new", "Newcomer", 40);
  struct Guard {
    bool unlocked;
    int level;
    int minLevel, status;
    const char* message;
  };
  for (const Guard& g : {Guard{false, 400, 0, 1, "TeamNotOpenNotice"}, Guard{true, 40, 50, 1, "JoinTeamLevelNotEnough"},
                         Guard{true, 400, 0, 2, "JoinTeamPrivate"}}) {
    SCOPED_TRACE(g.message);
    As("dev-lead", "", 320);
    LoadOwnTeam(team);
    ASSERT_TRUE(Run(player->EditTeam(Badge(0), "Играем <b>каждый</b> день", g.status, g.minLevel, false)));
    As("dev-new", "", g.level);
    PlayerDataStore::SetBool(PlayerDataKey::UnlockTeam, g.unlocked);
    UITeamInfoView* v = OpenInfo(team, 4);
    pops.clear();
    Tap(v->join_btn());
    Settle();
    EXPECT_TRUE(Popped(g.message));
    EXPECT_EQ(Sent("v2/joinTeam"), 0);
    EXPECT_TRUE(Open(ViewIds::TeamInfo));
    CloseAll();
  }
  PlayerDataStore::SetBool(PlayerDataKey::UnlockTeam, true);
  As("dev-lead", "", 320);
  LoadOwnTeam(team);
  ASSERT_TRUE(Run(player->EditTeam(Badge(0), "", 1, 0, false)));

  // A player without a team joins at once; the view closes.
  As("dev-new", "", 40);
  UITeamInfoView* v = OpenInfo(team, 4);
  Tap(v->join_btn());
  ASSERT_TRUE(RunUntil([&] { return !Open(ViewIds::TeamInfo); }));
  EXPECT_EQ(server->TeamMembers(team).size(), 5u);
  EXPECT_EQ(std::string(player->TeamId), team);

  // A player in another team is asked first: cancel, close and a tap outside send nothing.
  As("dev-out", "", 90);
  LoadOwnTeam(other);
  for (const char* how : {"cancel", "close", "outside", "confirm"}) {
    SCOPED_TRACE(how);
    v = OpenInfo(team, 5);
    Tap(v->join_btn());
    ASSERT_TRUE(RunUntil([&] { return Open(ViewIds::ChangeTeamConfirm) && !Open(ViewIds::TeamInfo); }));
    SettleView(ViewIds::ChangeTeamConfirm);
    auto* c = mgr().GetView<UIChangeTeamConfirmView>(ViewIds::ChangeTeamConfirm);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->missingBindings().empty());
    EXPECT_EQ(c->cur_team_tmpu()->text(), engine::EscapeRichText(kOtherTeam));
    EXPECT_EQ(c->new_team_tmpu()->text(), engine::EscapeRichText(kLongTeam));
    // Badge then name, centred together: the badge's left edge at -(badge + name) / 2.
    auto* badgeRect = c->cur_badge_pos_rect();
    const float w = badgeRect->size().x * badgeRect->localScale().x;
    const float n = dynamic_cast<engine::RectTransform*>(&c->cur_team_tmpu()->transform())->sizeDelta().x;
    EXPECT_NEAR(badgeRect->anchoredPosition().x - w / 2.f, -(w + n) / 2.f, 0.5f);
    server->ClearRequests();
    if (std::string(how) == "confirm") {
      Tap(c->confirm_btn());
      ASSERT_TRUE(RunUntil([&] { return !Open(ViewIds::ChangeTeamConfirm); }));
      EXPECT_EQ(Sent("v2/joinTeam"), 1);
      EXPECT_EQ(Sent("v1/leaveTeam"), 0);
    } else {
      if (std::string(how) == "outside") TapOutside();
      else Tap(std::string(how) == "cancel" ? c->cancel_btn() : c->close_btn());
      SettleView(ViewIds::ChangeTeamConfirm);
      EXPECT_FALSE(Open(ViewIds::ChangeTeamConfirm));
      EXPECT_EQ(server->RequestCount(), 0u);
    }
    CloseAll();
  }
  // The backend moved the player: a member of the new team, no longer of the old one.
  const auto members = server->TeamMembers(team);
  EXPECT_NE(std::find(members.begin(), members.end(), out), members.end());
  EXPECT_EQ(std::string(player->TeamId), team);
  const auto left = server->TeamMembers(other);
  EXPECT_EQ(std::find(left.begin(), left.end(), out), left.end());
}

TEST_F(TeamInfoTest, EditSendsOnlyAChangeAndAFailedEditKeepsTheStoredValuesAndTheView) {
  auto openEdit = [&](const std::function<void()>& beforeTap = {}) {
    UITeamInfoView* v = OpenInfo(team, 4);
    if (beforeTap) beforeTap();
    Tap(v->edit_btn());
    SettleView(ViewIds::TeamEdit);
    auto* e = mgr().GetView<UITeamEditView>(ViewIds::TeamEdit);
    EXPECT_NE(e, nullptr);
    if (e) {
      EXPECT_TRUE(e->missingBindings().empty());
    }
    return e;
  };
  // The leader saves without a change: nothing is sent and the view closes.
  server->ClearRequests();
  UITeamEditView* e = openEdit();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->isLeader());
  EXPECT_FALSE(e->desc_tinput()->readOnly);
  Tap(e->save_btn());
  SettleView(ViewIds::TeamEdit);
  EXPECT_FALSE(Open(ViewIds::TeamEdit));
  EXPECT_EQ(Sent("v1/editTeam"), 0);
  CloseAll();

  // A co-leader whose device takes them for the leader: the backend refuses the description and
  // the status, the message shows, the view stays and so do the stored values, here and there.
  As("dev-co", "", 250);
  LoadOwnTeam(team);
  e = openEdit([&] { player->GetMyTeamData()->leaderId = co; });
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->isLeader());
  e->desc_tinput()->SetText("New words");
  Tap(e->status()->GetRightButton());
  EXPECT_EQ(e->status()->GetValue(), 2);
  pops.clear();
  Tap(e->save_btn());
  ASSERT_TRUE(RunUntil([&] { return !e->saving(); }));
  Settle();
  EXPECT_EQ(Sent("v1/editTeam"), 1);
  EXPECT_TRUE(Open(ViewIds::TeamEdit));
  EXPECT_TRUE(Popped("TeamEditFailed"));
  EXPECT_EQ(player->GetMyTeamData()->description, "Играем <b>каждый</b> день");
  EXPECT_EQ(player->GetMyTeamData()->status, 1);
  CloseAll();
  ASSERT_TRUE(Run(player->QueryTeamInfo(team, false)));
  EXPECT_EQ(player->GetTempTeamData()->description, "Играем <b>каждый</b> день");

  // The co-leader: the description is read-only and the status arrows do nothing; the level alone
  // goes out with the stored description, status and badge, and the backend takes it.
  As("dev-co", "", 250);
  LoadOwnTeam(team);
  e = openEdit();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->isLeader());
  EXPECT_TRUE(e->desc_tinput()->readOnly);
  Tap(e->status()->GetRightButton());
  EXPECT_EQ(e->status()->GetValue(), 1);
  Tap(e->minLevel()->GetRightButton());
  EXPECT_EQ(e->minLevel()->GetValue(), 50);
  server->ClearRequests();
  Tap(e->save_btn());
  ASSERT_TRUE(RunUntil([&] { return !Open(ViewIds::TeamEdit); }));
  ASSERT_EQ(Sent("v1/editTeam"), 1);
  const auto sent = server->LastRequest("v1/editTeam")->values;
  EXPECT_EQ(sent[2], Badge(0));
  EXPECT_EQ(sent[3], "Играем <b>каждый</b> день");
  EXPECT_EQ(sent[4], 1);
  EXPECT_EQ(sent[5], 50);
  // The info view below shows the new level.
  auto* v = mgr().GetView<UITeamInfoView>(ViewIds::TeamInfo);
  ASSERT_TRUE(RunUntil([&] { return v->team_min_lv_tmpu()->text() == "50"; }));
  CloseAll();
}

TEST_F(TeamInfoTest, LeavingIsConfirmedFirstAndTheViewClosesOnceTheTeamIsLeft) {
  As("dev-mem", "", 180);
  LoadOwnTeam(team);
  UITeamInfoView* v = OpenInfo(team, 4);
  auto openLeave = [&] {
    Tap(v->leave_btn());
    SettleView(ViewIds::LeaveTeamConfirm);
    auto* l = mgr().GetView<UILeaveTeamConfirmView>(ViewIds::LeaveTeamConfirm);
    EXPECT_NE(l, nullptr);
    return l;
  };
  server->ClearRequests();
  UILeaveTeamConfirmView* l = openLeave();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->missingBindings().empty());
  Tap(l->refuse_btn());
  SettleView(ViewIds::LeaveTeamConfirm);
  EXPECT_FALSE(Open(ViewIds::LeaveTeamConfirm));
  EXPECT_EQ(server->RequestCount(), 0u);
  l = openLeave();
  Tap(l->agree_btn());
  ASSERT_TRUE(RunUntil([&] { return !Open(ViewIds::TeamInfo); }));
  EXPECT_EQ(Sent("v1/leaveTeam"), 1);
  EXPECT_EQ(server->TeamMembers(team).size(), 3u);
  EXPECT_TRUE(std::string(player->TeamId).empty());
}

// Every view at 1080x1920 with the longest texts, for whoever builds them to look at.
class TeamCaptures : public TeamInfoTest {
 protected:
  TeamCaptures() : TeamInfoTest(true) {}
  void SetUp() override {
    TeamInfoTest::SetUp();
    stepDt = 0.2f;
  }
  void Shot(ViewId id, const std::string& file) {
    ASSERT_TRUE(RunUntil([&] { return Open(id) && !mgr().GetController(id)->IsBusy; }));
    Step(2, stepDt);
    harness->CapturePng(kArtifacts + "/" + file);
  }
};

TEST_F(TeamCaptures, InfoForEachRoleEditAndBothConfirmations) {
  struct Role {
    const char* name;
    std::string device, own;
  };
  for (const Role& r : {Role{"leader", "dev-lead", team}, Role{"coleader", "dev-co", team}, Role{"member", "dev-mem", team},
                        Role{"outsider", "dev-out", other}}) {
    As(r.device, "", 300);
    LoadOwnTeam(r.own);
    UITeamInfoView* v = OpenInfo(team, 4);
    ASSERT_NE(v, nullptr);
    Shot(ViewIds::TeamInfo, std::string("teams_info_") + r.name + ".png");
    if (std::string(r.name) == "leader") {
      Tap(v->edit_btn());
      Shot(ViewIds::TeamEdit, "teams_edit.png");
    } else if (std::string(r.name) == "member") {
      Tap(v->leave_btn());
      Shot(ViewIds::LeaveTeamConfirm, "teams_leave_confirm.png");
    } else if (std::string(r.name) == "outsider") {
      Tap(v->join_btn());
      Shot(ViewIds::ChangeTeamConfirm, "teams_change_confirm.png");
    }
    CloseAll();
  }
}

}  // namespace
}  // namespace teamviews
