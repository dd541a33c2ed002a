// The team settings selectors, the badge widget, the badge picker and the join-team hint, on their
// real templates and through injected taps.
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "src/core/ids/view/JoinTeamHint.h"
#include "src/core/ids/view/SelectBadge.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/names/PrefabName/UI_COMMON_HORIZON_SELECTOR.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/teams/TeamBadgeViews.h"
#include "src/teams/TeamSelectors.h"
#include "src/teams/UIJoinTeamHintView.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// Graphics are on because two of the tests save a picture of their view.
class TeamBadgesTest : public ViewTest {
 protected:
  TeamBadgesTest() : ViewTest({.graphics = true, .width = 540, .height = 960}) {}

  // Every call adds another selector under the root, so each case starts from a new component. The
  // game object holds the component; callers don't delete it.
  template <class TSelector>
  TSelector* Selector(bool loop) {
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_HORIZON_SELECTOR);
    EXPECT_NE(tpl, nullptr);
    engine::GameObject* go = tpl->Instantiate(root->RootTransform->gameObject());
    auto* s = go->AddComponent<TSelector>();
    s->Init(loop);
    return s;
  }
  // ASSERT macros need a void function, so a missing view is reported here and returned as null;
  // callers stop on it themselves.
  UISelectBadgetView* OpenPicker(const engine::Args& args) {
    EXPECT_TRUE(mgr().OpenView(ViewIds::SelectBadge, args));
    SettleView(ViewIds::SelectBadge);
    Step();
    auto* v = mgr().GetView<UISelectBadgetView>(ViewIds::SelectBadge);
    EXPECT_NE(v, nullptr);
    if (v) {
      EXPECT_TRUE(v->missingBindings().empty());
    }
    return v;
  }
  bool PickerOpen() { return mgr().GetController(ViewIds::SelectBadge)->IsOpen; }
  const std::vector<BadgeInfo>& Badges() { return ResMgr::InstanceIfAlive()->AllBadges; }
};

// The levels on offer are 0, 50, 100 and so on, up to the player's current level: at level 120
// they are 0, 50 and 100, at level 49 just 0.
TEST_F(TeamBadgesTest, MinLevelSelectorFollowsItsSteps) {
  struct Case {
    int curLevel;
    int start;  // set through SetValue
    int delta;  // +1 Next, -1 Prev
    bool loop;
    int value;
    // Whether the call counted as a step. Being brought back from 200 to 100 changes the value but
    // still returns false.
    bool result;
  };
  const std::vector<Case> cases = {
      {49, 0, +1, false, 0, false},  // below the first step: only 0
      {120, 100, +1, false, 100, false}, {120, 50, +1, false, 100, true},   {120, 0, -1, false, 0, false},
      {120, 100, -1, false, 50, true},   {120, 200, +1, false, 100, false},  // set above the maximum: back to the maximum
      {120, 200, -1, false, 100, false}, {120, 100, +1, true, 0, true},      // looping
      {120, 0, -1, true, 100, true},     {0, 0, +1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.curLevel << " start " << c.start << " delta " << c.delta);
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, c.curLevel);
    auto* s = Selector<TeamMinLevelOptions>(c.loop);
    EXPECT_TRUE(s->binder().missing().empty());
    s->SetValue(c.start);
    // SetValue doesn't clamp: with a maximum of 100 a start of 200 is shown as 200 until Next or
    // Prev is called.
    EXPECT_EQ(s->value_tmpu()->text(), std::to_string(c.start));
    EXPECT_EQ(c.delta > 0 ? s->Next() : s->Prev(), c.result);
    EXPECT_EQ(s->GetValue(), c.value);
    EXPECT_EQ(s->value_tmpu()->text(), std::to_string(c.value));
  }
  // The next step is the first one above the current level, even though it can't be chosen yet: 49
  // gives 50 and 120 gives 150.
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 49);
  EXPECT_EQ(TeamMinLevelOptions::GetNextStepLevel(), 50);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 120);
  EXPECT_EQ(TeamMinLevelOptions::GetNextStepLevel(), 150);
}

TEST_F(TeamBadgesTest, StatusSelectorLoopsOrStops) {
  struct Case {
    bool loop;
    int start;
    int delta;
    int value;
    bool result;
  };
  // The two statuses are 1 and 2. Next from 2 goes to 1 when looping; otherwise it stays at 2 and
  // returns false.
  const std::vector<Case> cases = {
      {true, 2, +1, 1, true},   {true, 1, -1, 2, true},   {true, 1, +1, 2, true},
      {false, 2, +1, 2, false}, {false, 1, -1, 1, false}, {false, 1, +1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " start " << c.start << " delta " << c.delta);
    auto* s = Selector<TeamStatusOptions>(c.loop);
    s->SetValue(c.start);
    EXPECT_EQ(c.delta > 0 ? s->Next() : s->Prev(), c.result);
    EXPECT_EQ(s->GetValue(), c.value);
    // Statuses count from one and TeamTypes from zero, so status 2 takes its label from
    // TeamTypes[1].
    EXPECT_EQ(s->value_tmpu()->text(), LanguageMgr::Instance().GetText(TeamStatusOptions::TeamTypes[c.value - 1]));
  }
  // A status outside the two keeps the old label.
  auto* s = Selector<TeamStatusOptions>(true);
  // Reset gives a valid label to compare with. Status 0 is stored but has no entry in TeamTypes,
  // so the label must stay.
  s->Reset();
  const std::string publicText = s->value_tmpu()->text();
  s->SetValue(0);
  EXPECT_EQ(s->GetValue(), 0);
  EXPECT_EQ(s->value_tmpu()->text(), publicText);
}

TEST_F(TeamBadgesTest, BadgeNamesAreOnlyCatalogueKeys) {
  // The second badge is used below, so the catalogue needs at least two.
  ASSERT_GE(Badges().size(), 2u);
  engine::GameObject* parent = root->RootTransform->gameObject();
  UICommonTeamBadge* badge = UICommonTeamBadge::Create(parent);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->binder().missing().empty());
  // The background must not catch taps meant for whatever the badge is placed on.
  EXPECT_FALSE(badge->bg_img()->raycastTarget);
  EXPECT_EQ(badge->badge_img()->sprite(), UICommonTeamBadge::DefaultSprite()) << "the template's own badge";

  const BadgeInfo& second = Badges()[1];
  badge->SetBadge(second.Name);
  EXPECT_EQ(badge->BadgeName(), second.Name);
  EXPECT_EQ(badge->badge_img()->sprite(), ResMgr::InstanceIfAlive()->GetBadgeSprite(second.Name));
  // Without a sprite that differs from the default, the fallback checks below would prove nothing.
  EXPECT_NE(badge->badge_img()->sprite(), UICommonTeamBadge::DefaultSprite());
  // Names from the backend that are no catalogue key show the default badge; none is read as a path.
  for (const std::string bad : {"", "no_such_badge", "../../prefs.sqlite", "sprites/badges/ui_icon_badge_2"}) {
    badge->SetBadge(bad);
    // The name is kept as given; the fallback affects just the sprite.
    EXPECT_EQ(badge->BadgeName(), bad);
    EXPECT_EQ(badge->badge_img()->sprite(), UICommonTeamBadge::DefaultSprite()) << bad;
  }
  // If the default were null, the comparisons above could pass with no picture at all.
  EXPECT_NE(UICommonTeamBadge::DefaultSprite(), nullptr);
}

TEST_F(TeamBadgesTest, RandomBadgesAreNeverFlags) {
  // Were there no flag badges in the catalogue, the draws below could not show that they are left
  // out.
  bool anyFlag = false;
  for (const BadgeInfo& b : Badges()) anyFlag |= b.IsFlagBadge;
  ASSERT_TRUE(anyFlag) << "the catalogue should hold flag badges";
  std::set<std::string> seen;
  for (int i = 0; i < 300; ++i) {
    const BadgeInfo* b = ResMgr::InstanceIfAlive()->GetRandomBadge();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsFlagBadge) << b->Name;
    // Checks the name as well as the field, so a flag badge with a wrong IsFlagBadge is noticed
    // too.
    EXPECT_NE(b->Name.rfind("ui_icon_flag_badge", 0), 0u);
    seen.insert(b->Name);
  }
  // Guards against a draw that keeps returning the same few badges.
  EXPECT_GT(seen.size(), 5u);
}

TEST_F(TeamBadgesTest, GridPositionsAndScrollTargets) {
  const glm::vec2 cell{180.f, 180.f};
  // 9 badges: three rows, the last holding one cell in the left column.
  const float H = UISelectBadgetView::GridHeight(9, cell.y);
  // Cells of 180 with gaps of 20 and a margin of 10 at each end: 540 + 40 + 20 = 600.
  EXPECT_FLOAT_EQ(H, 3 * 180.f + 2 * 20.f + 20.f);
  // Four columns: (720 + 60 + 20) / 2 = 400.
  const float halfWidth = (4 * 180.f + 60.f + 20.f) / 2.f;
  struct Case {
    size_t i;
    glm::vec2 centre;
  };
  // Centres are measured from the middle of the content, with y pointing up. Cell 0 is at (-300,
  // 200), cell 3 ends the same row at (300, 200), and cell 8 starts the third row at (-300, -200).
  for (const Case& c : std::vector<Case>{{0, {90.f + 10.f - halfWidth, H / 2 - 10.f - 90.f}},
                                         {3, {90.f + 3 * 200.f + 10.f - halfWidth, H / 2 - 100.f}},
                                         {8, {90.f + 10.f - halfWidth, H / 2 - 10.f - 2 * 200.f - 90.f}}}) {
    const glm::vec2 p = UISelectBadgetView::CellCenter(c.i, cell, H);
    EXPECT_FLOAT_EQ(p.x, c.centre.x) << c.i;
    EXPECT_FLOAT_EQ(p.y, c.centre.y) << c.i;
  }
  // With no badges just the two margins remain.
  EXPECT_FLOAT_EQ(UISelectBadgetView::GridHeight(0, cell.y), 20.f);
  // Scroll to a cell: its top at the view's top, clamped at both ends.
  const float bigH = UISelectBadgetView::GridHeight(40, cell.y), V = 600.f;
  const glm::vec2 first = UISelectBadgetView::CellCenter(0, cell, bigH);
  const glm::vec2 middle = UISelectBadgetView::CellCenter(16, cell, bigH);
  const glm::vec2 last = UISelectBadgetView::CellCenter(39, cell, bigH);
  // The first cell starts below the margin, so its target is 10 and not 0.
  EXPECT_FLOAT_EQ(UISelectBadgetView::ScrollTarget(first.y, cell.y, bigH, V), 10.f);
  // Cell 16 opens the fifth row, four rows of 200 further down: 810.
  EXPECT_FLOAT_EQ(UISelectBadgetView::ScrollTarget(middle.y, cell.y, bigH, V), 10.f + 4 * 200.f);
  // Cell 39 would need 1810, but the content can scroll no further than 2000 - 600 = 1400.
  EXPECT_FLOAT_EQ(UISelectBadgetView::ScrollTarget(last.y, cell.y, bigH, V), bigH - V);
  EXPECT_FLOAT_EQ(UISelectBadgetView::ScrollTarget(first.y, cell.y, 300.f, V), 0.f);  // content shorter than the view
}

TEST_F(TeamBadgesTest, PickerMarksScrollsAndReturnsTheTappedBadge) {
  const std::vector<BadgeInfo>& badges = Badges();
  std::vector<std::string> picked;
  SelectBadgeParam param;
  // The last badge is chosen so that opening the picker has to scroll as far as it can.
  param.BadgeName = badges.back().Name;
  param.OnSelected = [&](const BadgeInfo* info) { picked.push_back(info ? info->Name : "<none>"); };
  UISelectBadgetView* v = OpenPicker({param});
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->cells().size(), badges.size());
  for (size_t i = 0; i < badges.size(); ++i) EXPECT_EQ(v->cells()[i].GetAlive()->selected(), i + 1 == badges.size());
  const float contentY = v->badge_content_rect()->anchoredPosition().y;
  const float V = v->Bind<engine::RectTransform>("main_rect/badge_rect/badget_sr/viewport")->size().y;
  // The maximum with 0 covers a catalogue short enough to fit the viewport.
  EXPECT_FLOAT_EQ(contentY, std::max(0.f, v->contentHeight() - V));
  harness->CapturePng(kArtifacts + "/teams_select_badge.png");

  // Tapping the first visible cell after scrolling back to the top picks it and closes the picker.
  v->ScrollToCell(v->cells()[0].GetAlive());
  Step();
  Tap(v->cells()[1].GetAlive()->gameObject());
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], badges[1].Name);
  EXPECT_EQ(v->currentName(), badges[1].Name);
  SettleView(ViewIds::SelectBadge);
  EXPECT_FALSE(PickerOpen());

  // An unknown name: nothing selected, the grid at its top; without arguments a pick only closes.
  v = OpenPicker({});
  ASSERT_NE(v, nullptr);
  for (auto& c : v->cells()) EXPECT_FALSE(c.GetAlive()->selected());
  EXPECT_FLOAT_EQ(v->badge_content_rect()->anchoredPosition().y, 0.f);
  // No parameter was passed this time, so the callback of the first opening must not run again;
  // the count of picks below stays at 1.
  Tap(v->cells()[0].GetAlive()->gameObject());
  SettleView(ViewIds::SelectBadge);
  EXPECT_FALSE(PickerOpen());
  EXPECT_EQ(picked.size(), 1u);

  // The background and the close button close it too.
  for (const char* path : {"bg_close_go", "main_rect/close_btn"}) {
    v = OpenPicker({});
    ASSERT_NE(v, nullptr);
    if (std::string(path) == "bg_close_go") {
      // The panel lies over the middle of the background, so the tap goes to a corner that the
      // panel leaves free.
      engine::uitest::Tap(glm::vec2(20.f, 20.f), [&] { Step(); });
      Step();
    } else {
      Tap(v->close_btn());
    }
    SettleView(ViewIds::SelectBadge);
    EXPECT_FALSE(PickerOpen()) << path;
  }
}

TEST_F(TeamBadgesTest, JoinTeamHintOpensAndCloses) {
  // Each button gets its own opening, since a tap on either closes the view.
  for (const char* button : {"main_rect/close_btn", "main_rect/go_btn"}) {
    ASSERT_TRUE(mgr().OpenView(ViewIds::JoinTeamHint, {}));
    SettleView(ViewIds::JoinTeamHint);
    Step();
    auto* v = mgr().GetView<UIJoinTeamHintView>(ViewIds::JoinTeamHint);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->tittle_tmpu()->text().empty());
    // A label equal to its key would mean that no text was found for it.
    EXPECT_NE(v->go_tmpu()->text(), "JoinTeamHintBtn");
    EXPECT_TRUE(v->missingBindings().empty());
    // Captured in one of the two passes, and before the tap, while the view is still open.
    if (std::string(button) == "main_rect/go_btn") harness->CapturePng(kArtifacts + "/teams_join_hint.png");
    Tap(v->BindObject(button));
    SettleView(ViewIds::JoinTeamHint);
    EXPECT_FALSE(mgr().GetController(ViewIds::JoinTeamHint)->IsOpen) << button;
  }
}

}  // namespace
