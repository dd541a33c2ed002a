// The cup race's screens on their real templates: the multiplier bar at every index, the rank row's
// badge, names, colours and gift, the leaderboard's join and query, the information popup's way
// back, the start popup's gift (once per race) and intro, the result's checks before its buttons,
// and the in-level popups' bar and warning.
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CupFinish.h"
#include "src/core/ids/view/CupRace.h"
#include "src/core/ids/view/CupRaceStart.h"
#include "src/core/ids/view/CupRank.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_BLUE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_GREEN.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_PURPLE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_GIFT_RED.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "tests/src/events_races/CupViewTestSupport.h"

namespace cuptest {
namespace {

using N = UICommonCupRaceMultiperNode;

// Adds a way to build the multiplier bar straight under the UI root, so its layout can be checked
// without opening a screen or starting a race.
class CupViewsTest : public CupViewTest {
 protected:
  UICommonCupRaceMultiperWidget* Bar(const std::vector<int>& list) {
    auto* bar = UICommonCupRaceMultiperWidget::Create(root->RootTransform->gameObject());
    // ASSERT_NE works only in functions returning void, so a missing bar is recorded here and the
    // pointer is checked before use.
    EXPECT_NE(bar, nullptr);
    if (bar) bar->SetMultipliers(list);
    return bar;
  }
  // The horizontal position of a cell's root, compared below with the centre worked out from the
  // cell widths.
  float X(UICommonCupRaceMultiperWidget* bar, int i) { return bar->cell(i)->root_rect()->anchoredPosition().x; }
};

TEST_F(CupViewsTest, TheMultiplierBarWidensTheSelectedCellAndClampsTheIndex) {
  auto* bar = Bar({1, 2, 4, 6, 10});
  ASSERT_EQ(bar->cellCount(), 5);
  // The end caps depend on the position in the list: the first cell is the left end, the last the
  // right end, and those between have none.
  EXPECT_EQ(bar->cell(0)->end(), N::End::Left);
  EXPECT_EQ(bar->cell(2)->end(), N::End::None);
  EXPECT_EQ(bar->cell(4)->end(), N::End::Right);
  EXPECT_EQ(bar->cell(4)->normal_multiper_tmpu()->text(), "x10");
  // The widget holds an index to its own cells: 9 selects cell 4 and -3 selects cell 0. This
  // differs from CupRaceMgr::GetMultiplier, where a negative index means the stored one.
  struct Case {
    int index, selected;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 4}, {-3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    bar->SetCurrentIndex(c.index);
    // One selected cell of 204 and four of 168 make 876, so the bar keeps its total width wherever
    // the highlight is.
    EXPECT_FLOAT_EQ(bar->root_rect()->sizeDelta().x, 876.f);
    // The bar is centred on 0, so its left edge is at -876 / 2 = -438; the loop then walks right
    // by each cell's width.
    float left = -438.f;
    for (int i = 0; i < 5; ++i) {
      const bool sel = i == c.selected;
      EXPECT_EQ(bar->cell(i)->select_multiper_tmpu()->gameObject()->activeSelf(), sel);
      EXPECT_EQ(bar->cell(i)->normal_multiper_tmpu()->gameObject()->activeSelf(), !sel);
      const float w = sel ? 204.f : 168.f;
      EXPECT_FLOAT_EQ(bar->cell(i)->root_rect()->sizeDelta().x, w) << "the cell sprite's own width";
      // The selected cell sits 1 unit left of its true centre. With index 2 the left edge is -438
      // + 2 * 168 = -102, and -102 + 102 - 1 = -1.
      EXPECT_FLOAT_EQ(X(bar, i), left + w / 2.f - (sel ? 1.f : 0.f));
      left += w;
    }
  }
  bar->SetCurrentIndex(2);
  // The same layout in plain numbers, so a mistake in the loop's own formula would not go
  // unnoticed.
  const float centres[] = {-354.f, -186.f, -1.f, 186.f, 354.f};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(X(bar, i), centres[i]);
  EXPECT_EQ(bar->cellCount(), 5) << "moving the highlight keeps the cells";

  auto* one = Bar({3});
  ASSERT_EQ(one->cellCount(), 1);
  // A lone cell is both first and last, and being first wins: it gets the left cap. Selected, it
  // makes the bar 204 wide.
  EXPECT_EQ(one->cell(0)->end(), N::End::Left);
  one->SetCurrentIndex(0);
  EXPECT_FLOAT_EQ(one->root_rect()->sizeDelta().x, 204.f);
  // An empty list still gives a widget, just one without cells.
  EXPECT_EQ(Bar({})->cellCount(), 0);
}

TEST_F(CupViewsTest, RowsShowBadgeOrNumberOwnColoursGiftsAndKeepMadeUpNames) {
  StartCup();
  SeedJoined(1, 30, 12);
  auto* v = Open<UICupRankView>(ViewIds::CupRank);
  ASSERT_NE(v, nullptr);
  // Opening only starts the query and the row animation, so time has to pass before the rows can
  // be read.
  Run(3.f);
  UICommonGroupRankWidget* w = v->widget();
  ASSERT_EQ(w->entries().size(), 30u);
  std::map<int, UICupRankNode*> byRank;
  // Rows are looked up by the place they show, so the checks do not rely on the order in which the
  // nodes come back.
  for (UICupRankNode* n : Rows<UICupRankNode>(w)) byRank[n->shownRank()] = n;
  // operator[] on a missing place would insert a null node, so the places read directly below are
  // checked first.
  ASSERT_TRUE(byRank.count(1) && byRank.count(5) && byRank.count(12));
  EXPECT_TRUE(byRank[1]->rank_img()->gameObject()->activeSelf());
  EXPECT_FALSE(byRank[1]->rank_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(byRank[5]->rank_img()->gameObject()->activeSelf());
  EXPECT_EQ(byRank[5]->rank_tmpu()->text(), "5");
  // The gift follows the place: red, purple, blue, then green to the tenth; none below.
  const std::pair<int, SpriteName> gifts[] = {{1, SpriteNames::UI_ICON_COMMON_GIFT_RED},
                                              {2, SpriteNames::UI_ICON_COMMON_GIFT_PURPLE},
                                              {3, SpriteNames::UI_ICON_COMMON_GIFT_BLUE},
                                              {7, SpriteNames::UI_ICON_COMMON_GIFT_GREEN}};
  // Each gift is compared with the sprite the resource manager returns for that name, so both the
  // place's choice and the loading are covered.
  for (auto [rank, sprite] : gifts) {
    ASSERT_TRUE(byRank.count(rank)) << rank;
    EXPECT_EQ(byRank[rank]->award()->award_img()->sprite(), ResMgr::InstanceIfAlive()->GetSprite(sprite)) << rank;
  }
  EXPECT_FALSE(byRank[12]->award()->gameObject()->activeSelf()) << "place 12 earns nothing";
  // Own row: self backgrounds and the green ink.
  UICupRankNode* own = byRank[12];
  EXPECT_EQ(own->bg_img()->sprite(), racesui::SpriteNamed("ui_race_panel_self"));
  EXPECT_EQ(own->cup_rect_img()->sprite(), racesui::SpriteNamed("ui_rank_count_plate_self"));
  EXPECT_EQ(own->name_txt()->color(), GameUtil::ColorFromRgb(0x374c15));
  EXPECT_EQ(byRank[1]->name_txt()->color(), GameUtil::ColorFromRgb(0x592915));
  EXPECT_EQ(byRank[1]->name_txt()->text(), "Racer <1>");
  EXPECT_EQ(byRank[1]->cup_tmpu()->text(), "300");
  // A nameless member gets a made-up name and keeps it through a rebuild.
  const std::string made = byRank[5]->name_txt()->text();
  EXPECT_FALSE(made.empty());
  // The made-up name is kept under the user id, not the row, so asking again for "u5" gives the
  // same text.
  EXPECT_EQ(UserDataMgr::GetRankFakeName("u5"), made);
  // The rebuild fills the rows anew; a name picked afresh on each fill would change in front of
  // the player.
  w->Refresh(true);
  for (UICupRankNode* n : Rows<UICupRankNode>(w))
    if (n->shownRank() == 5) { EXPECT_EQ(n->name_txt()->text(), made); }
  // Tapping a gift shows its place's rewards.
  Tap(byRank[2]->award()->award_img()->gameObject());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ShowBubble));
}

TEST_F(CupViewsTest, TheLeaderboardJoinsFirstQueriesOnEveryOpeningAndReturnsFromInfo) {
  StartCup();
  // Only the backend's list is filled, and the player has not joined, so the leaderboard has to
  // join a group before it can query.
  sg->seeded[1] = Members(30, 30);
  PlayerDataStore::SetInt(PlayerDataKey::CupMultipleIndex, 3);
  auto* v = Open<UICupRankView>(ViewIds::CupRank);
  ASSERT_NE(v, nullptr);
  Run(3.f);
  EXPECT_EQ(sg->joins, 1);
  EXPECT_EQ(sg->queries, 1);
  EXPECT_EQ(v->widget()->entries().size(), 30u);
  ASSERT_NE(v->bar(), nullptr);
  // The stored index 3 is set before the opening, and the bar highlights that cell as the screen
  // opens.
  EXPECT_TRUE(v->bar()->cell(3)->select_multiper_tmpu()->gameObject()->activeSelf());
  // The waiting sign is shown while the join and query are out and must be gone once the rows are
  // in.
  EXPECT_FALSE(v->sync_rect()->gameObject()->activeSelf());
  const std::string shown = v->time_left_tmpu()->text();
  EXPECT_FALSE(shown.empty());
  // Info, then the popup's close button: the leaderboard opens again and queries again.
  Tap(v->info_btn());
  Run(1.f);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::CupRace));
  auto* info = mgr().GetView<UICupRaceView>(ViewIds::CupRace);
  // The popup remembers which view sent the player there; its close button uses that to go back.
  EXPECT_EQ(info->returnView(), static_cast<int>(ViewIds::CupRank));
  EXPECT_FALSE(info->start_btn()->activeSelf()) << "a running race offers play, not the join";
  EXPECT_TRUE(info->play_btn()->activeSelf());
  Tap(info->close_btn());
  Run(2.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupRace));
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::CupRank));
  // The second opening finds the group already joined, so the join count stays at 1 while the
  // query count rises to 2.
  EXPECT_EQ(sg->joins, 1);
  EXPECT_EQ(sg->queries, 2);
  // The back key closes the popup without reopening anything.
  Tap(mgr().GetView<UICupRankView>(ViewIds::CupRank)->info_btn());
  Run(1.f);
  // CloseView skips the close button's handler, and that handler is what reopens the leaderboard.
  mgr().CloseView(ViewIds::CupRace);
  Run(2.f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupRank));
}

TEST_F(CupViewsTest, AFailedJoinShowsNoInternetAndClosesTheLeaderboard) {
  StartCup();
  // Set before the opening, because opening the leaderboard is what starts the join.
  sg->joinSucceeds = false;
  auto* v = Open<UICupRankView>(ViewIds::CupRank);
  ASSERT_NE(v, nullptr);
  // Checked before any time is stepped: the waiting sign covers the screen from the moment it
  // opens.
  EXPECT_TRUE(v->sync_rect()->gameObject()->activeSelf());
  Run(2.f);
  EXPECT_EQ(popKeys.count("NoInternetPop"), 1u);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupRank));
  // A query makes sense only with a group, so a failed join ends the sequence before one is sent.
  EXPECT_EQ(sg->queries, 0);
}

TEST_F(CupViewsTest, TheStartPopupGrantsItsGiftOncePerRaceAndLeadsToTheLeaderboard) {
  StartCup();
  sg->seeded[1] = Members(30, 7);
  // The join answers after two frames, so the popup has to wait for it within its intro.
  sg->joinFrames = 2;
  const float before = PlayerDataStore::GetFloat(PlayerDataKey::InfinityLife);
  auto* v = Open<UICupStartView>(ViewIds::CupRaceStart);
  ASSERT_NE(v, nullptr);
  // The gift is granted on opening, before the intro or the join has finished: 1800 seconds, shown
  // as "30m". A player who leaves early keeps it.
  EXPECT_FLOAT_EQ(PlayerDataStore::GetFloat(PlayerDataKey::InfinityLife), before + 1800.f);
  EXPECT_TRUE(PlayerDataStore::GetBool(PlayerDataKey::HasTryJoinCupRace));
  EXPECT_GT(root->GetBlockCount(), 0) << "the intro blocks input";
  EXPECT_EQ(v->life_count_tmpu()->text(), "30m");
  // 0.95 s of intro, the join, the rest of the 0.5 s mark, 0.5 s of the text's pop.
  Run(1.6f);
  // The steps add up to about 0.95 + 0.5 + 0.5 = 1.95 s, so input is still blocked at 1.6 s and
  // free at 2.2 s.
  EXPECT_GT(root->GetBlockCount(), 0);
  Run(0.6f);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_TRUE(v->continue_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(v->sync_rect()->gameObject()->activeSelf());
  EXPECT_EQ(sg->joins, 1);
  Tap(v->continue_go());
  Run(0.2f);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupRank)) << "400 ms after the tap";
  Run(1.f);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::CupRank));
  mgr().CloseView(ViewIds::CupRank);
  Run(1.f);
  // A second opening in the same race (the information popup's own join leads here too).
  Open<UICupStartView>(ViewIds::CupRaceStart);
  // The total is still 1800 above the first reading; a second grant would make it 3600.
  EXPECT_FLOAT_EQ(PlayerDataStore::GetFloat(PlayerDataKey::InfinityLife), before + 1800.f) << "granted once";
  // Closed at once, with the intro still running. A block left behind here would keep the whole UI
  // from taking input.
  mgr().CloseView(ViewIds::CupRaceStart);
  Run(1.f);
  EXPECT_EQ(root->GetBlockCount(), 0) << "closing during the intro releases the block";
}

TEST_F(CupViewsTest, TheResultShowsButtonsOnlyAfterTheClockAndTheQueryAndPaysOnce) {
  StartCup();
  SeedJoined(1, 30, 3);
  // The clock moves past the race's end, since the result screen belongs to an expired race; the
  // next line makes sure of it.
  harness->clock().SetUtcNow(playertest::Utc(2024, 1, 10, 9, 0, 0));
  ASSERT_TRUE(CupRaceMgr::Instance().IsExpired());
  // A failed clock check: no query, no buttons, the message, the race still expired.
  sg->timeValid = false;
  auto* v = Open<UICupFinishView>(ViewIds::CupFinish);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->bottom_rect()->gameObject()->activeSelf());
  Run(1.f);
  // The clock check comes before the query, so when it fails no request goes out.
  EXPECT_EQ(sg->queries, 0);
  EXPECT_EQ(popKeys.count("NoInternetPop"), 1u);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupFinish));
  // The failed opening must not end the race, or the player could not come back for the prize.
  EXPECT_TRUE(CupRaceMgr::Instance().IsExpired());
  // Then a good clock; a response for another slot changes nothing while the query is out.
  sg->timeValid = true;
  // The first view has closed itself, so the pointer is taken again from the new opening.
  v = Open<UICupFinishView>(ViewIds::CupFinish);
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->bottom_rect()->gameObject()->activeSelf());
  // The cup's group is in slot 1. Without a check of the slot, this answer for slot 2 would show
  // the buttons before the player's place is known.
  GameEvents::Send(GameEvents::OnGroupDataResponse{2, true});
  EXPECT_FALSE(v->bottom_rect()->gameObject()->activeSelf());
  Run(1.f);
  ASSERT_TRUE(v->bottom_rect()->gameObject()->activeSelf());
  // The count covers both openings: the one query comes from the second.
  EXPECT_EQ(sg->queries, 1);
  EXPECT_EQ(v->rank_tmpu()->text(), "#3");
  // The two buttons exclude each other: claim for a place with a prize, continue for one without.
  EXPECT_TRUE(v->claim_btn()->activeSelf());
  EXPECT_FALSE(v->continue_btn()->activeSelf());
  EXPECT_EQ(v->award()->award_img()->sprite(), ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_ICON_COMMON_GIFT_BLUE));
  // Read before the tap, so the check measures only what the claim adds: the 100 coins of the
  // place-3 list.
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Tap(v->claim_btn());
  Run(1.f);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 100);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CupFinish));
  EXPECT_FALSE(CupRaceMgr::Instance().IsRunning());
  // The race is no longer running, so even a call that names a paid place adds nothing.
  CupRaceMgr::Instance().End(3);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 100) << "paid once";
}

TEST_F(CupViewsTest, PlaceElevenSeesTheNoAwardTextAndContinues) {
  StartCup();
  // Place 11 is the first without a prize, one below the last place that has a gift.
  SeedJoined(1, 30, 11);
  harness->clock().SetUtcNow(playertest::Utc(2024, 1, 10, 9, 0, 0));
  auto* v = Open<UICupFinishView>(ViewIds::CupFinish);
  Run(1.f);
  ASSERT_TRUE(v->bottom_rect()->gameObject()->activeSelf());
  EXPECT_EQ(v->rank_tmpu()->text(), "#11");
  EXPECT_TRUE(v->no_award_desc_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(v->award_pos_rect()->gameObject()->activeSelf());
  EXPECT_TRUE(v->continue_btn()->activeSelf());
  Tap(v->continue_btn());
  Run(1.f);
  // Continue has to end the race as claiming does, though there is nothing to pay and no awards
  // screen opens.
  EXPECT_FALSE(CupRaceMgr::Instance().IsRunning());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::Awards));
}

TEST_F(CupViewsTest, TheSlotPlacesTheBarAndWarnsWhileAMultiplierIsAtRisk) {
  engine::GameObject* parent = root->RootTransform->gameObject();
  EXPECT_FALSE(slot.MultiplierAtRisk()) << "no race";
  // The bar can be placed without a running race: it gets its five cells and the caller's scale.
  ICupMultiplierBar* bar = slot.PlaceBar(parent, 0.78f);
  // The slot hands out only the bar interface; the cells can be reached through the concrete
  // widget alone.
  auto* w = dynamic_cast<UICommonCupRaceMultiperWidget*>(bar);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->cellCount(), 5);
  EXPECT_FLOAT_EQ(w->root_rect()->localScale().x, 0.78f);
  StartCup();
  EXPECT_FALSE(slot.MultiplierAtRisk()) << "x1 has nothing to lose";
  CupRaceMgr::Instance().StepMultiplier();
  CupRaceMgr::Instance().StepMultiplier();
  // Two steps lead from x1 to x4, and a multiplier above x1 in a running race is what counts as at
  // risk.
  EXPECT_TRUE(slot.MultiplierAtRisk());
  // The bar was placed before the steps, so ShowCurrent is called to bring its highlight to the
  // stored index, 2.
  slot.ShowCurrent(bar);
  EXPECT_TRUE(w->cell(2)->select_multiper_tmpu()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace cuptest
