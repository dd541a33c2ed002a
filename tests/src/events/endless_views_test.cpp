// Both endless treasure views over their real templates: the window of offers from several stages,
// the award layout, a free claim by tap and the window's move, a paid claim booked only for the
// view's own purchase and only once, the chain's end, and captures at 1080×1920.
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/view/EndlessTreasure.h"
#include "src/core/ids/view/EndlessTreasure2.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ui/LanguageMgr.h"
#include "platform/NativeBridge.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/CommonPop.h"
#include "src/events/progress/EndlessTreasureMgr.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UIEndlessTreasure2View.h"
#include "src/events/progress/UIEndlessTreasureView.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/view/ViewTestSupport.h"
#include "tests/support/SimulatedAds.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// Writes an open run straight into the store instead of letting the manager start one, so each
// test picks its own chain and stage. Type 0 is the chain of 33 offers, shown by the six-offer
// view.
class EndlessViewTest : public ViewTest {
 protected:
  EndlessViewTest() : ViewTest({.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    ViewTest::SetUp();
    events_progress::Install(GameContext::Current());
    PDS::SetInt(K::EndLessTreasureState, 1);
    PDS::SetInt(K::EndlessTreasureType, 0);
    // The end lies 50 hours ahead of the harness clock, so the seconds stepped by a test cannot
    // bring the run to its close.
    PDS::SetDateTime(K::EndlessTreasureEndTime, harness->clock().UtcNow() + std::chrono::hours(50));
    Step();
  }
  // The stage goes into the store before the view opens, because the opening view picks its window
  // from it. EXPECT is used since a gtest ASSERT cannot stand in a function that returns a value;
  // callers check the pointer where it matters.
  UIEndlessTreasure2View* Open(int stage) {
    PDS::SetInt(K::EndlessTreasureStage, stage);
    EXPECT_TRUE(mgr().OpenView(ViewIds::EndlessTreasure2));
    SettleView(ViewIds::EndlessTreasure2);
    Step();
    return mgr().GetView<UIEndlessTreasure2View>(ViewIds::EndlessTreasure2);
  }
  void Close() {
    mgr().CloseView(ViewIds::EndlessTreasure2);
    // Waits for the closing to finish, so that a following Open does not meet a view still on its
    // way out.
    SettleView(ViewIds::EndlessTreasure2);
  }
  // A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
  // recorded.
  void Capture(const std::string& name) {
    std::filesystem::create_directories(kArtifacts);
    ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + name));
  }
  // Offer indices in window order, read from the live nodes. An offer still sliding in is not
  // among nodes(), so during a move the list is one shorter.
  static std::vector<int> Indices(UIEndlessTreasure2View* v) {
    std::vector<int> out;
    for (const auto& n : v->nodes()) out.push_back(n.GetAlive()->index());
    return out;
  }
};

// The last argument receives the scale and the result is the offset from the grid's centre. With
// 140 wide awards the step between neighbours is 0.8 * 140 + 10 = 122 for three awards and 0.55 *
// 140 + 10 = 87 for four or five.
TEST(EndlessAwardGrid, ColumnsAndScaleFollowTheCount) {
  const glm::vec2 size{140.f, 140.f};
  float d = 0.f;
  EXPECT_EQ(UIEndlessTreasure2Node::AwardPosition(0, 1, size, &d), glm::vec2(0.f, 0.f));
  EXPECT_FLOAT_EQ(d, 1.f);
  // Three in one row at 0.8: centred, 10 apart.
  EXPECT_FLOAT_EQ(UIEndlessTreasure2Node::AwardPosition(0, 3, size, &d).x, -(0.8f * 140.f + 10.f));
  EXPECT_FLOAT_EQ(d, 0.8f);
  // Four in two rows of two at 0.55; five as three over two, the short row centred.
  const glm::vec2 a = UIEndlessTreasure2Node::AwardPosition(3, 4, size, &d);
  EXPECT_FLOAT_EQ(d, 0.55f);
  EXPECT_FLOAT_EQ(a.x, (0.55f * 140.f + 10.f) / 2.f);
  EXPECT_FLOAT_EQ(a.y, -(0.55f * 140.f + 10.f) / 2.f);
  // Award 3 of five is the first of the short second row, so it stands half a step left of the
  // centre, at -43.5. In the grid of four the same index was the right one of its row, at +43.5.
  EXPECT_FLOAT_EQ(UIEndlessTreasure2Node::AwardPosition(3, 5, size, &d).x, -(0.55f * 140.f + 10.f) / 2.f);
}

TEST_F(EndlessViewTest, TheWindowStartsAtTheCurrentOfferAndStopsAtTheChainsEnd) {
  UIEndlessTreasure2View* v = Open(0);
  ASSERT_NE(v, nullptr);
  // Each path the view declares must exist in the real template; a renamed object there shows up
  // here by its path.
  for (const std::string& p : UIEndlessTreasure2View::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_TRUE(v->missingBindings().empty());
  EXPECT_EQ(Indices(v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The node of the current offer has its button, no lock and the free text.
  UIEndlessTreasure2Node* first = v->nodes()[0].GetAlive();
  EXPECT_TRUE(first->pay_btn()->activeSelf());
  EXPECT_FALSE(first->lock_go()->activeSelf());
  EXPECT_TRUE(first->free_tmpu()->gameObject()->activeSelf());
  UIEndlessTreasure2Node* paid = v->nodes()[3].GetAlive();  // the first paid bundle, three awards
  EXPECT_TRUE(paid->lock_go()->activeSelf());
  EXPECT_TRUE(paid->pay_tmpu()->gameObject()->activeSelf());
  EXPECT_FALSE(paid->free_tmpu()->gameObject()->activeSelf());
  // Three awards use the 0.8 scale of the grid tested above, here read from the built node.
  EXPECT_NEAR(paid->awards()[0].GetAlive()->transform().localScale().x, 0.8f, 1e-5f);
  Capture("endless2_stage1.png");
  Close();

  // The window starts at the stage but no later than count - 6. With 33 offers the last start is
  // 27, so stage 31 still shows 27 to 32, with the offers before 31 already taken.
  const int count = EndlessTreasureConfig::GetOfferCount();
  v = Open(count - 2);
  EXPECT_EQ(Indices(v).front(), count - 6);  // the window no longer moves
  EXPECT_TRUE(v->nodes()[0].GetAlive()->complete_go()->activeSelf());
  Capture("endless2_end.png");
}

TEST_F(EndlessViewTest, AFreeClaimGrantsOnceAndMovesTheWindowOn) {
  // Read before the view opens and compared as a difference, so the test does not depend on what
  // the player owns at the start.
  const int props = UserDataMgr::GetItemCount(ItemId::Prop1);
  UIEndlessTreasure2View* v = Open(0);
  // A later offer is not the current one: nothing is granted.
  Tap(v->nodes()[1].GetAlive()->pay_btn());
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 0);
  Tap(v->nodes()[0].GetAlive()->pay_btn());
  // The stage and the item are booked at the tap, before the animation has run; the move only
  // shows what is already stored.
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
  ASSERT_TRUE(v->IsMoving());
  EXPECT_GT(root->GetBlockCount(), 0);
  // A second tap while the window moves claims nothing.
  v->OnNodeTap(1);
  // The call went straight to the view, past the input block, so it is the view's own check that
  // refuses the claim during a move.
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 1);

  // The next offer waits hidden and shrunk on the seventh anchor; the taken one has left the window.
  EXPECT_NEAR(v->motion()->Duration(), 1.75f, 1e-4f);
  // The window showed offers 0 to 5, so the one to come in is 6. It is kept apart in incoming()
  // until the move ends.
  UIEndlessTreasure2Node* next = v->incoming();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->index(), 6);
  EXPECT_FALSE(next->gameObject()->activeSelf());
  EXPECT_EQ(next->rect()->anchoredPosition(), v->Anchor(7));
  EXPECT_FLOAT_EQ(next->transform().localScale().x, 0.f);
  EXPECT_EQ(Indices(v), (std::vector<int>{1, 2, 3, 4, 5}));
  // The node list has already dropped the taken offer, so its first entry is offer 1. Its lock is
  // still active because the move has yet to shrink it.
  UIEndlessTreasure2Node* current = v->nodes()[0].GetAlive();
  EXPECT_TRUE(current->lock_go()->activeSelf());

  // A hand-driven clock in small steps: after 1.2 s the new current offer stands on the first anchor,
  // lit and with its lock shrunk to nothing, and the next offer is on its way in.
  auto until = [&](float t) { return harness->StepUntil([&] { return !v->IsMoving() || v->motion()->Elapsed() >= t; }, 400, 0.005f); };
  // The limit of 400 steps of 0.005 s is 2 s, longer than the 1.75 s move. The wait therefore also
  // ends if the move is over early, and the IsMoving check that follows rules that out before the
  // positions are compared.
  ASSERT_TRUE(until(1.2f));
  ASSERT_TRUE(v->IsMoving());
  EXPECT_EQ(current->rect()->anchoredPosition(), v->Anchor(1));
  EXPECT_EQ(v->nodes()[1].GetAlive()->rect()->anchoredPosition(), v->Anchor(2));
  EXPECT_FLOAT_EQ(current->lock_go()->transform().localScale().x, 0.f);
  EXPECT_FLOAT_EQ(current->unlock_bg_img()->color().a, 1.f);
  // The incoming offer is switched on at 1.15 s, so at 1.2 s it is visible and has covered about a
  // twelfth of its way.
  EXPECT_TRUE(next->gameObject()->activeSelf());
  Capture("endless2_advance.png");

  // Near the end: every moved offer is on the anchor before its old one; the next offer slides in
  // linearly from the seventh anchor to the sixth.
  ASSERT_TRUE(until(1.74f));
  ASSERT_TRUE(v->IsMoving());
  // The five offers that stay have taken the places 1 to 5, which leaves the sixth anchor free for
  // the incoming one.
  for (int j = 0; j < 5; ++j) {
    const glm::vec2 at = v->nodes()[static_cast<size_t>(j)].GetAlive()->rect()->anchoredPosition();
    EXPECT_NEAR(glm::distance(at, v->Anchor(j + 1)), 0.f, 0.5f) << j;
  }
  // The slide begins 1.15 s into the move and takes 0.6 s, which adds up to the 1.75 s duration.
  // Near 1.74 s the fraction is about 0.98, so the offer is just short of the sixth anchor.
  const float f = (v->motion()->Elapsed() - 1.15f) / 0.6f;
  const glm::vec2 expected = v->Anchor(7) + (v->Anchor(6) - v->Anchor(7)) * f;
  EXPECT_NEAR(glm::distance(next->rect()->anchoredPosition(), expected), 0.f, 1.f);
  EXPECT_FLOAT_EQ(current->lock_go()->transform().localScale().x, 0.f);

  harness->StepUntil([&] { return !v->IsMoving(); }, 60 * 4);
  Step();
  // The input block must go with the end of the move, or the player could tap nothing afterwards.
  EXPECT_EQ(root->GetBlockCount(), 0);
  // The incoming offer has joined the list, which is back to six entries, each exactly on its own
  // anchor.
  EXPECT_EQ(Indices(v), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (int j = 0; j < 6; ++j) EXPECT_EQ(v->nodes()[static_cast<size_t>(j)].GetAlive()->rect()->anchoredPosition(), v->Anchor(j + 1));
  // During the move the lock was only scaled to zero; at its end the object itself is switched
  // off.
  EXPECT_FALSE(v->nodes()[0].GetAlive()->lock_go()->activeSelf());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
}

TEST_F(EndlessViewTest, AtTheChainsEndAClaimOnlyLetsTheAwardsRise) {
  // With 33 offers the stage is 28, one past the last paid offer at 27. The window starts at 27,
  // so the current offer is the second node.
  const int count = EndlessTreasureConfig::GetOfferCount();
  const int stage = count - 5;  // a free offer in the last window
  ASSERT_EQ(EndlessTreasureConfig::GetCurrentChain()[static_cast<size_t>(stage)].Product, IapProductId::None);
  UIEndlessTreasure2View* v = Open(stage);
  Tap(v->nodes()[1].GetAlive()->pay_btn());
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), stage + 1);
  // The view counts as moving although its window stays, because the awards are still rising, and
  // input is blocked as in a real move.
  ASSERT_TRUE(v->IsMoving());
  EXPECT_GT(root->GetBlockCount(), 0);
  // No offer follows index 32, so there is none to bring in.
  EXPECT_EQ(v->incoming(), nullptr);
  EXPECT_TRUE(v->nodes()[1].GetAlive()->pay_btn()->activeSelf());  // restyled by the rebuild, not animated
  harness->StepUntil([&] { return !v->IsMoving(); }, 60 * 4);
  Step();
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(Indices(v).front(), count - 6);
  EXPECT_TRUE(v->nodes()[1].GetAlive()->complete_go()->activeSelf());
  // Offer 29 has become the current one in place, at the third node, without its lock.
  EXPECT_FALSE(v->nodes()[2].GetAlive()->lock_go()->activeSelf());
  // The award copies are gone from the fly layer once they have risen; the three-row view keeps
  // its copies for reuse instead.
  EXPECT_TRUE(v->BindObject(UIEndlessTreasure2View::kFly)->transform().children().empty());
}

// Closing shows the banner again only where the scene keeps one.
TEST_F(EndlessViewTest, ClosingShowsTheBannerOnlyWhenTheSceneHasItOn) {
  // Gives the simulated ads a banner, so that hiding and showing it has an effect to observe.
  ReadySimulatedAds(playertest::TableText({{"ad_banner", "", ""}, {"ad_load_banner", "", ""}}));
  for (const ViewId id : {ViewIds::EndlessTreasure2, ViewIds::EndlessTreasure}) {
    // The stored type has to fit the view being opened: 1 for the three-row view, 0 for the
    // six-offer one.
    PDS::SetInt(K::EndlessTreasureType, id == ViewIds::EndlessTreasure ? 1 : 0);
    for (const bool sceneBanner : {false, true}) {
      SceneSwitcher::bannerShown() = sceneBanner;
      // Set to visible before each opening, because the round before with sceneBanner false leaves
      // it hidden and the check for hiding would then prove nothing.
      NativeBridge::State().bannerVisible = true;
      ASSERT_TRUE(mgr().OpenView(id));
      SettleView(id);
      EXPECT_FALSE(NativeBridge::State().bannerVisible) << static_cast<int>(id) << " hidden while open";
      mgr().CloseView(id);
      SettleView(id);
      EXPECT_EQ(NativeBridge::State().bannerVisible, sceneBanner) << static_cast<int>(id) << " scene banner " << sceneBanner;
    }
  }
  // The loops end with true, so the flag is put back to false.
  SceneSwitcher::bannerShown() = false;
}

TEST_F(EndlessViewTest, APaidOfferIsGrantedForThisViewsPurchaseOnly) {
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  UIEndlessTreasure2View* v = Open(3);
  const IapProductId product = EndlessTreasureConfig::GetCurrentChain()[3].Product;
  ASSERT_NE(product, IapProductId::None);
  // Product and seller must both match. This event has the right product with another seller's id,
  // the next one the right seller with another product, and neither may move the stage.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId() + 1000});
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::RemoveAds), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 3);
  // The handler runs within Send, so stage and coins can be compared without stepping a frame.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 3000);
  // The stage has moved to a free offer, so the repeated order no longer fits the current one and
  // gives no coins.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});  // the same order again
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 3000);
  // Closing mid-move releases the input block.
  Close();
  Step(2);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

// ---- the three-row view (the 18-offer week)

class EndlessRowsTest : public EndlessViewTest {
 protected:
  // The base fixture stores type 0, so the type is set to 1 after it has run. The address of the
  // counter serves as the key of the handler, and TearDown needs the same key to remove it.
  void SetUp() override {
    EndlessViewTest::SetUp();
    PDS::SetInt(K::EndlessTreasureType, 1);
    ZEventSystem::Register(GameEventIds::OnRefreshMain, &mainRefreshes,
                           ZeventHandler(&mainRefreshes, [this](const engine::Args&) { ++mainRefreshes; }));
  }
  void TearDown() override {
    // The handler captures this fixture, so it is taken out before the fixture goes away.
    ZEventSystem::Unregister(GameEventIds::OnRefreshMain, &mainRefreshes);
    EndlessViewTest::TearDown();
  }
  UIEndlessTreasureView* OpenRows(int stage) {
    // As in Open, the stage is stored first because the rows are chosen from it on opening.
    PDS::SetInt(K::EndlessTreasureStage, stage);
    EXPECT_TRUE(mgr().OpenView(ViewIds::EndlessTreasure));
    SettleView(ViewIds::EndlessTreasure);
    Step();
    return mgr().GetView<UIEndlessTreasureView>(ViewIds::EndlessTreasure);
  }
  void CloseRows() {
    mgr().CloseView(ViewIds::EndlessTreasure);
    SettleView(ViewIds::EndlessTreasure);
  }
  // Here i is the place in the window from the top, not the offer's index: at stage 16, Row(v, 1)
  // holds offer 16.
  static UIEndlessTreasureNode* Row(UIEndlessTreasureView* v, int i) { return v->rows()[static_cast<size_t>(i)].node.GetAlive(); }
  static std::vector<int> Shown(UIEndlessTreasureView* v) {
    std::vector<int> out;
    // A row without an offer is reported as -1, so a stale index left in it cannot pass for a
    // shown offer.
    for (const auto& r : v->rows()) out.push_back(r.offer ? r.index : -1);
    return out;
  }
  // Taken: the check mark instead of the button.
  static bool Taken(UIEndlessTreasureNode* n) {
    // Judged by scale, with narrow limits, so a row still halfway through the change does not
    // count as taken.
    return n->check_rect()->localScale().x > 0.99f && n->pay_btn()->transform().localScale().x < 0.01f;
  }
  void Settle(UIEndlessTreasureView* v) {
    // At most 4 s for the scroll, then a fixed 2 s more, because IsMoving does not cover the
    // flights of the copies.
    harness->StepUntil([&] { return !v->IsMoving(); }, 40, 0.1f);
    Step(20, 0.1f);  // the award copies' flights end too
  }
  static std::vector<int64_t> Tracked(const std::string& name, const std::string& field) {
    std::vector<int64_t> out;
    // Collects the field's values in the order recorded. A record without the field, or with a
    // value of another type than int64_t, is skipped and not counted as zero.
    for (const AnalyticsRecord& r : AnalyticsJournal::Records())
      if (r.kind == AnalyticsRecord::Kind::Track && r.name == name)
        if (const TaValue* val = r.properties.Find(field))
          if (const int64_t* i = std::get_if<int64_t>(val)) out.push_back(*i);
    return out;
  }
  int mainRefreshes = 0;
};

// Awards 130 wide stand 160 apart around the centre, so x is (index - (count - 1) / 2) * 160. The
// last of six gives (5 - 2.5) * 160 = 400.
TEST(EndlessRowAwards, OneCentredRowThirtyApart) {
  EXPECT_FLOAT_EQ(UIEndlessTreasureNode::AwardX(0, 1, 130.f), 0.f);
  EXPECT_FLOAT_EQ(UIEndlessTreasureNode::AwardX(0, 2, 130.f), -80.f);
  EXPECT_FLOAT_EQ(UIEndlessTreasureNode::AwardX(1, 2, 130.f), 80.f);
  EXPECT_FLOAT_EQ(UIEndlessTreasureNode::AwardX(5, 6, 130.f), 2.5f * 160.f);
}

TEST_F(EndlessRowsTest, TheWindowFollowsTheStageUntilTheLastThreeRows) {
  UIEndlessTreasureView* v = OpenRows(0);
  ASSERT_NE(v, nullptr);
  for (const std::string& p : UIEndlessTreasureView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_TRUE(v->missingBindings().empty());
  EXPECT_EQ(Shown(v), (std::vector<int>{0, 1, 2}));
  // A fourth row exists for the scroll; at rest it stays hidden.
  EXPECT_FALSE(v->spare().node.GetAlive()->gameObject()->activeSelf());
  EXPECT_FALSE(Row(v, 0)->lock_go()->activeSelf());
  EXPECT_TRUE(Row(v, 0)->free_tmpu()->gameObject()->activeSelf());
  EXPECT_TRUE(Row(v, 1)->lock_go()->activeSelf());
  EXPECT_NE(Row(v, 0)->bg_img()->sprite(), Row(v, 1)->bg_img()->sprite());  // backgrounds by index mod 3
  Capture("endless_rows_stage0.png");
  CloseRows();

  // With 18 offers the last window starts at 15. Stage 16 therefore shows 15 to 17 with one row
  // taken, and stage 18, the finished chain, shows the same rows with all three taken.
  const int count = EndlessTreasureConfig::GetOfferCount();
  ASSERT_EQ(count, 18);
  struct Case {
    int stage;
    std::vector<int> rows;
    int taken;  // rows shown as taken, from the top
  };
  for (const Case& c : {Case{3, {3, 4, 5}, 0}, Case{16, {15, 16, 17}, 1}, Case{18, {15, 16, 17}, 3}}) {
    v = OpenRows(c.stage);
    EXPECT_EQ(Shown(v), c.rows) << c.stage;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Taken(Row(v, i)), i < c.taken) << c.stage << " row " << i;
    if (c.stage == 3) {
      // A paid bundle shows its price, not the free text.
      EXPECT_TRUE(Row(v, 0)->price_tmpu()->gameObject()->activeSelf());
      EXPECT_FALSE(Row(v, 0)->free_tmpu()->gameObject()->activeSelf());
      Capture("endless_rows_paid.png");
    }
    if (c.stage == 18) Capture("endless_rows_end.png");
    CloseRows();
  }
}

TEST_F(EndlessRowsTest, AFreeClaimGrantsTracksScrollsWithInputBlockedAndReusesItsCopies) {
  const int props = UserDataMgr::GetItemCount(ItemId::Prop1);
  UIEndlessTreasureView* v = OpenRows(0);
  // A locked row tells why, and grants nothing.
  Tap(Row(v, 1)->pay_btn());
  SettleView(ViewIds::ShowBubble);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::ShowBubble));
  // An empty text would match any empty label in the bubble, so the entry is checked before the
  // search.
  ASSERT_FALSE(LanguageMgr::Instance().GetText("EndlessLockDesc").empty());
  // The bubble may hold several texts, hidden ones among them, so one active match is enough.
  bool told = false;
  for (engine::RichText* t :
       mgr().GetView<UIViewBase>(ViewIds::ShowBubble)->gameObject()->GetComponentsInChildren<engine::RichText>())
    told |= t->gameObject()->activeInHierarchy() && t->text() == LanguageMgr::Instance().GetText("EndlessLockDesc");
  EXPECT_TRUE(told);
  mgr().CloseView(ViewIds::ShowBubble);
  SettleView(ViewIds::ShowBubble);
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 0);

  Tap(Row(v, 0)->pay_btn());
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
  // The tracked value is the stage after the claim: 1 for offer 0, and 4 for the paid offer at
  // index 3. No 0 stands before it, because this fixture stores an open run and the record sent at
  // a start is not made.
  EXPECT_EQ(Tracked("endless_treasure", "collect_level"), std::vector<int64_t>{1});
  EXPECT_TRUE(v->IsMoving());
  EXPECT_GT(root->GetBlockCount(), 0);
  Step(6, 0.1f);
  Capture("endless_rows_claim.png");
  Settle(v);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(Shown(v), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Row(v, 0)->lock_go()->activeSelf());  // the new current row
  EXPECT_TRUE(Row(v, 1)->lock_go()->activeSelf());
  // After the scroll each row must stand at the height for its new place, or small errors would
  // add up from claim to claim.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(Row(v, i)->rect()->anchoredPosition().y, v->RowY(i), 0.01f);
  EXPECT_FALSE(v->spare().node.GetAlive()->gameObject()->activeSelf());
  // The copies stay under the fly layer after their flight. Their number is kept to compare with
  // the next claim, which has one award as well and so should need no new copy.
  const size_t copies = v->BindObject(UIEndlessTreasureView::kFly)->transform().children().size();
  EXPECT_GT(copies, 0u);

  Tap(Row(v, 0)->pay_btn());  // offer 1, also one award
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 2);
  Settle(v);
  EXPECT_EQ(v->BindObject(UIEndlessTreasureView::kFly)->transform().children().size(), copies);  // from the pool
  // Claims in the middle of the chain leave the main screen alone; the last offer is the one that
  // refreshes it.
  EXPECT_EQ(mainRefreshes, 0);
}

TEST_F(EndlessRowsTest, APaidRowIsGrantedForThisViewsPurchaseOnly) {
  UIEndlessTreasureView* v = OpenRows(3);
  const IapProductId product = EndlessTreasureConfig::GetCurrentChain()[3].Product;
  ASSERT_NE(product, IapProductId::None);
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Tap(Row(v, 0)->pay_btn());  // the purchase starts; nothing is granted before the store's success
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 3);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId() + 1000});
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::RemoveAds), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 3);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_GT(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  // The exact amount is taken after the grant, so the repeated order can be tested for adding
  // nothing, whatever the bundle holds.
  const int after = UserDataMgr::GetItemCount(ItemId::Coin);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});  // the same order again
  EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), 4);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), after);
  EXPECT_EQ(Tracked("endless_treasure", "collect_level"), std::vector<int64_t>{4});
  // Closing mid-scroll releases the input block and leaves the rows in place for the next open.
  CloseRows();
  // The grant had started a scroll that the close cut short, so the block must be released by the
  // closing and not by the scroll's end.
  Step(2);
  EXPECT_EQ(root->GetBlockCount(), 0);
  v = OpenRows(4);
  EXPECT_EQ(Shown(v), (std::vector<int>{4, 5, 6}));
}

TEST_F(EndlessRowsTest, TheLastRowsRestyleInPlaceAndTheLastOfferRefreshesTheMainScreen) {
  // Stage 15 already has the last window, so offers 15, 16 and 17 are claimed from the top row
  // down while the rows stay where they are.
  UIEndlessTreasureView* v = OpenRows(15);
  for (int stage = 15; stage < 18; ++stage) {
    // Offer 15 is a paid one and is granted through the success event; 16 and 17 are free and are
    // tapped.
    const IapProductId product = EndlessTreasureConfig::GetCurrentChain()[static_cast<size_t>(stage)].Product;
    if (product == IapProductId::None) Tap(Row(v, stage - 15)->pay_btn());
    else GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(product), v->sellerId()});
    EXPECT_EQ(PDS::GetInt(K::EndlessTreasureStage), stage + 1);
    EXPECT_FALSE(v->IsMoving());
    EXPECT_EQ(root->GetBlockCount(), 0);  // no scroll, no block
    EXPECT_EQ(Shown(v), (std::vector<int>{15, 16, 17}));
    // For the paid offer no frame runs between the event and this check, so the row must take its
    // final look at once.
    EXPECT_TRUE(Taken(Row(v, stage - 15)));
    // The row after the claimed one must open up. After offer 17 there is none: stage - 14 would
    // be 3, past the last of the three rows.
    if (stage < 17) {
      EXPECT_FALSE(Row(v, stage - 14)->lock_go()->activeSelf());
    }
    EXPECT_EQ(mainRefreshes, stage == 17 ? 1 : 0);
    Step(3, 0.1f);
  }
  Capture("endless_rows_taken.png");
}

}  // namespace
