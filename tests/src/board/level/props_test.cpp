// The props on the board: which groups the magnifier and the magic wand take (gifts, locked and
// covered goods, off-screen boxes), a refused magnifier holding nothing of the group pool, the
// shuffle keeping every goods and its marks (and the single boxes' goods on legacy levels), the
// rebuild of a board with drop boxes keeping its chains and their target, the freeze, and the
// wand's ray growing at its speed.
#include <algorithm>
#include <numeric>

#include "engine/anim/LineRenderer.h"
#include "src/board/BoxKinds.h"
#include "src/board/PropRecords.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "tests/src/board/level/LevelTestSupport.h"

namespace {

// Layers run from the top down, one string per slot: "" leaves the slot empty, "gift:" and "cov:"
// mark the goods. The position in the list is the layer index that Describe prints, so "b" in the
// second list reads "b@1/1".
struct FixtureBox {
  int serial, column, row;
  std::vector<std::vector<std::string>> layers;
  bool locked = false;
};

// "name@serial/layer" of each entry, in group order.
std::string Describe(const std::vector<SameGoodsGroup*>& groups) {
  // Neither the slot nor the borders between groups reach the text, and EntityName comes without
  // its mark, so "cov:d" reads "d".
  std::string out;
  for (const SameGoodsGroup* g : groups)
    for (const SameGoodsGroup::Entry& e : g->Entries)
      out += (out.empty() ? "" : " ") + g->EntityName + "@" + std::to_string(e.box->Placement.Serial) + "/" +
             std::to_string(e.layerIndex);
  return out;
}

// The names of the wand's entries, one per group of three, in order ("x3" when a group is full).
std::string DescribeWand(const std::vector<MagicWandEntry>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size();) {
    // The entry at i always matches itself, so j moves at least one on and the loop ends. The cut
    // at three keeps two full groups of one name apart, as "mx3 mx3" and not "mx6".
    size_t j = i;
    while (j < entries.size() && entries[j].goods->EntityName == entries[i].goods->EntityName && j - i < 3) ++j;
    out += (out.empty() ? "" : " ") + entries[i].goods->EntityName + "x" + std::to_string(j - i);
    i = j;
  }
  return out;
}

// Groups created so far less those lying idle, so the ones still held. The count belongs to the
// type and not to a board: a group that one case fails to give back also shows in the cases after
// it.
size_t GroupsOut() { return TypePool::CreatedCount<SameGoodsGroup>() - TypePool::IdleCount<SameGoodsGroup>(); }

class PropsTest : public LevelTest {
 protected:
  // Locks go on once a box has its goods, and the framing waits until every box stands.
  void Lay(const std::vector<FixtureBox>& boxes) {
    FixtureScene();
    for (const FixtureBox& b : boxes) {
      GoodsBox* box = AddBox(b.serial, b.column, b.row, b.layers);
      if (b.locked) box->AddLock(true);
    }
    FrameFixture();
  }
};

}  // namespace

// Each case asks the magnifier for one group and the wand for its three on the same board. The
// off-screen case shows how far position outweighs depth: "f" in the third layer beats "e" in the
// first, because the box of "e" stands at column 60.
TEST_F(PropsTest, TheMagnifierAndTheWandTakeTheBestGroupsOfTheirKinds) {
  struct Case {
    const char* what;
    std::vector<FixtureBox> boxes;
    std::string magnifier;  // TakeFullGroups(1)
    std::string wand;       // FindMagicWandGroups
  } cases[] = {
      {"gifts: never for the magnifier, first for the wand when they score best",
       {{1, 0, 0, {{"gift:a", "gift:a", "gift:a"}, {"b", "b", "b"}}}},
       "b@1/1 b@1/1 b@1/1",
       "ax3 bx3"},
      {"a locked box and covered goods are taken",
       {{1, 0, 0, {{"c", "c", "c"}}, true}, {2, 6, 0, {{"", "", ""}, {"cov:d", "cov:d", "cov:d"}}}},
       "c@1/0 c@1/0 c@1/0",
       "cx3 dx3"},
      {"covered goods alone",
       {{1, 0, 0, {{"cov:d", "cov:d", "x"}, {"cov:d", "y", "y"}}}},
       "d@1/0 d@1/0 d@1/1",
       "xx1 dx3 yx2"},
      {"an off-screen box scores last",
       {{1, 60, 0, {{"e", "e", "e"}}}, {2, 0, 0, {{"", "", ""}, {"", "", ""}, {"f", "f", "f"}}}},
       "f@2/2 f@2/2 f@2/2",
       "fx3 ex3"},
      {"no three of one name outside gifts: the magnifier finds nothing",
       {{1, 0, 0, {{"gift:g", "gift:g", "gift:g"}, {"h", "h", "k"}}}},
       "",
       "gx3 kx1 hx2"},
      {"two groups of one name: the wand takes the better one and two other names",
       {{1, 0, 0, {{"m", "m", "m"}, {"m", "m", "m"}, {"n", "n", "n"}, {"o", "o", "o"}}}},
       "m@1/0 m@1/0 m@1/0",
       "mx3 nx3 ox3"},
  };
  for (const Case& c : cases) {
    Lay(c.boxes);
    std::vector<SameGoodsGroup*> taken = gc->TakeFullGroups(1);
    // The text has to be made before ReleaseGroups, which hands the groups back for reuse.
    EXPECT_EQ(Describe(taken), c.magnifier) << c.what;
    GameController::ReleaseGroups(taken);
    // Taking a group only picks goods and leaves them on the board, so the wand can still find the
    // magnifier's "b" in the first case. It returns plain entries with nothing to release, so the
    // zero below also covers the groups it used while searching.
    EXPECT_EQ(DescribeWand(gc->FindMagicWandGroups()), c.wand) << c.what;
    EXPECT_EQ(GroupsOut(), 0u) << c.what << ": every group is back in its pool";
    gc->DestroyScene();
  }
  // Checked once for the whole table; the cases ending in "yx2" and "kx1 hx2" are the ones with
  // incomplete groups.
  EXPECT_TRUE(Logged("魔棒消除组不满！！！")) << "an incomplete wand group is used and logged";
}

TEST_F(PropsTest, TheMagnetTakesUpToItsCountAndARefusedMagnifierHoldsNoGroup) {
  // "b" lies under "a", so three groups are reached only by looking below the top layer.
  Lay({{1, 0, 0, {{"a", "a", "a"}, {"b", "b", "b"}}}, {2, 6, 0, {{"c", "c", "c"}}}});
  std::vector<SameGoodsGroup*> magnet = gc->TakeFullGroups(3);
  EXPECT_EQ(magnet.size(), 3u);
  GameController::ReleaseGroups(magnet);

  // Each row sets one obstacle and undoes it before the next. The first undo leaves the board in
  // Play, so the later rows are refused for their own reason alone.
  struct Refusal {
    const char* what;
    std::function<void()> set, undo;
  } refusals[] = {
      {"not in play", [&] { gc->State = GameState::Prepare; }, [&] { gc->State = GameState::Play; }},
      {"another prop in use", [&] { gc->SetPropInUse(true); }, [&] { gc->SetPropInUse(false); }},
      {"a goods animating",
       [&] {
         // One moving goods anywhere is enough to refuse: this one is in the second box, while the
         // group taken at the end comes from the first. No frame is stepped, so the interval is
         // still running at the check.
         gc->Boxes[1]->GetGoods(0, 0)->MainTween = engine::MakeSequence();
         gc->Boxes[1]->GetGoods(0, 0)->MainTween->AppendInterval(1.f);
       },
       [&] { gc->Boxes[1]->GetGoods(0, 0)->MainTween.reset(); }},
  };
  for (const Refusal& r : refusals) {
    r.set();
    EXPECT_TRUE(gc->TryTakeMagnifierGroup().empty()) << r.what;
    // An empty result alone would not reveal a group that was fetched from the pool and then
    // dropped.
    EXPECT_EQ(GroupsOut(), 0u) << r.what << ": nothing taken, nothing left out of the pool";
    r.undo();
  }
  std::vector<SameGoodsGroup*> one = gc->TryTakeMagnifierGroup();
  ASSERT_EQ(one.size(), 1u);
  // The caller removes the goods itself, and does so while it still holds the group whose entries
  // it walks.
  for (const SameGoodsGroup::Entry& e : one[0]->Entries) gc->RemoveGoodsFromLayer(e);
  EXPECT_EQ(Names(gc->Boxes[0], 0), "-,-,-");
  GameController::ReleaseGroups(one);
  EXPECT_EQ(GroupsOut(), 0u);
}

TEST_F(PropsTest, RandomGoodsComeFromEveryBoxAndAreCutToTheirCount) {
  Lay({{1, 0, 0, {{"a", "", "b"}}}, {2, 6, 0, {{"gift:c", "", ""}}, true}});
  // Three goods lie in six slots, one of them a gift in a locked box, and all three count. Zero
  // means no limit, five is more than there are, and two cuts the list.
  for (auto [count, expected] : {std::pair{0, 3u}, {5, 3u}, {2, 2u}}) {
    std::vector<ShuffleEntry>* list = gc->PickRandomGoods(count);
    EXPECT_EQ(list->size(), expected) << count;
    // The list is borrowed from a pool, and the caller has to return it.
    ListPool<ShuffleEntry>::Release(list);
  }
}

TEST_F(PropsTest, AFreezeRunsOnceAtATimeAndOnlyInPlay) {
  std::vector<bool> shown;
  // The handler writes to a local vector, so it must be unregistered before the test ends.
  ZEventSystem::Register(GameEventIds::OnShowFreezeTime, this,
                         ZeventHandler(this, [&](const engine::Args& a) { shown.push_back(engine::ArgAt<bool>(a, 0)); }));
  Start(Level(2));
  gc->State = GameState::Play;
  EXPECT_TRUE(gc->UseFreeze());
  EXPECT_FLOAT_EQ(gc->FreezeTime, 15.f);
  // A value other than the full 15 makes a restarted freeze visible.
  gc->FreezeTime = 9.f;
  EXPECT_FALSE(gc->UseFreeze()) << "a second freeze while one runs";
  EXPECT_FLOAT_EQ(gc->FreezeTime, 9.f) << "and it does not extend the first";
  gc->StopFreeze();
  EXPECT_EQ(gc->FreezeTime, 0.f);
  gc->State = GameState::Lose;
  EXPECT_FALSE(gc->UseFreeze());
  EXPECT_FALSE(gc->UseShuffle()) << "no shuffle while a time-up popup is up";
  // One event from the start and one from StopFreeze; the refused calls send none.
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  ZEventSystem::Unregister(GameEventIds::OnShowFreezeTime, this);
}

TEST_F(PropsTest, AShuffleKeepsEveryGoodsAndItsMarksAndTheSingleBoxesOfLegacyLevels) {
  // Level 7 is laid out by the legacy filler (no layer rows), level 32 by the layered one; both
  // have single boxes.
  for (int id : {7, 32}) {
    Start(Level(id));
    gc->State = GameState::Play;
    // Marks on a few goods of the board.
    int marked = 0;
    for (GoodsBox* b : gc->Boxes)
      for (GoodsLayer* l : b->Layers)
        for (Goods* g : *l)
          if (g && marked < 6) {
            // Counting 0 to 5 gives two gifts, two hidden goods and two with a gold coat.
            if (marked % 3 == 0) g->IsGift = true;
            if (marked % 3 == 1) g->SetHidden(true);
            if (marked % 3 == 2) g->SetGoldCoat(2);
            ++marked;
          }
    const auto before = BoardGoods();
    // Holds the goods pointers layer by layer, empty slots included, so comparing them later
    // checks identity and place, not just names.
    std::map<int, std::vector<Goods*>> singles;
    for (GoodsBox* b : gc->Boxes)
      if (b->GetFixedGoodsCount() > 0)
        for (GoodsLayer* l : b->Layers) singles[b->Placement.Serial].insert(singles[b->Placement.Serial].end(), l->begin(), l->end());
    ASSERT_FALSE(singles.empty()) << id;
    ASSERT_TRUE(gc->UseShuffle());
    EXPECT_EQ(BoardGoods(), before) << "level " << id << ": the same goods with the same marks";
    // Nothing taken up for the shuffle may stay behind undealt.
    EXPECT_TRUE(gc->ShufflePool.empty());
    if (gc->Session().Level.LayerParams.empty()) {
      for (auto& [serial, goods] : singles) {
        std::vector<Goods*> now;
        for (GoodsLayer* l : gc->FindBox(serial)->Layers) now.insert(now.end(), l->begin(), l->end());
        EXPECT_EQ(now, goods) << "level " << id << ": single box " << serial << " keeps its goods in place";
      }
    }
    SettleBoard();
    EXPECT_EQ(gc->GoodsLeft, gc->CountGoods()) << id;
  }
}

TEST_F(PropsTest, AShuffleWithDropBoxesRebuildsTheBoardKeepingItsChainsAndTheirTarget) {
  // Level 12 is a legacy level with drop boxes, level 22 a layered one; each gets three chains.
  for (int id : {12, 22}) {
    levels::LevelData level = Level(id);
    level.LockBoxCount = 3;
    level.LockBoxParam = 4;
    Start(level);
    ASSERT_TRUE(gc->HasDropBoxes) << id;
    ASSERT_EQ(gc->LockChainBoxes.size(), 3u) << id;
    // Links taken from two of the chains, so the counts differ.
    gc->LockChainBoxes[0]->TryBreakChainLink();
    // The chains lose one, two and no links. From equal starts of n they stand at n-1, n-2 and n,
    // so a count alone tells them apart.
    gc->LockChainBoxes[1]->TryBreakChainLink();
    gc->LockChainBoxes[1]->TryBreakChainLink();
    gc->LockChainTarget = 1;
    std::vector<int> links;
    for (GoodsBox* b : gc->LockChainBoxes) links.push_back(b->ChainLinks);
    const auto before = BoardGoods();
    gc->State = GameState::Play;
    ASSERT_TRUE(gc->UseShuffle());
    std::vector<int> after;
    for (GoodsBox* b : gc->LockChainBoxes) after.push_back(b->ChainLinks);
    // Copies are sorted because the chains may come back in another order, while links must stay
    // unsorted for links[1] below.
    std::vector<int> a = links, b = after;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(b, a) << "level " << id << ": every chain keeps its link count";
    ASSERT_GE(gc->LockChainTarget, 0) << id;
    // The target is an index, which may change in the rebuild, so it is recognised by the link
    // count of the chain it pointed to. The ASSERT before it matters: a negative target would wrap
    // to a huge index in the cast.
    EXPECT_EQ(gc->LockChainBoxes[size_t(gc->LockChainTarget)]->ChainLinks, links[1]) << "level " << id << ": the target too";
    EXPECT_EQ(BoardGoods(), before) << "level " << id;
    for (GoodsBox* box : gc->Boxes)
      if (box->IsEmpty()) { EXPECT_FALSE(box->IsActive) << "level " << id << ": an empty box is hidden"; }
    // Looked at before SettleBoard runs, so the rebuild itself must leave the boxes at rest.
    for (const DropColumn& column : gc->Motion.DropColumns)
      for (DropBox* drop : column.Boxes) EXPECT_FALSE(drop->Falling) << "level " << id << ": drop boxes stand in place";
    SettleBoard();
  }
}

TEST_F(PropsTest, TheWandsRayGrowsTowardsItsTargetAtTwelveUnitsASecond) {
  Start(Level(1));
  // Six units at twelve a second take the 0.5 seconds expected of the tween.
  const glm::vec3 from = gc->GetGameRoot()->position(), to = from + glm::vec3(6.f, 0.f, 0.f);
  engine::TweenPtr tween;
  ParticleObject* ray = gc->CreateRayEffect(from, to, tween);
  ASSERT_NE(ray, nullptr);
  ASSERT_TRUE(tween);
  std::vector<engine::LineRenderer*> lines = ray->EffectRoot()->GetComponentsInChildren<engine::LineRenderer>(true);
  // Without this the loops below would pass on an empty list.
  ASSERT_FALSE(lines.empty());
  EXPECT_FLOAT_EQ(tween->Duration(), 0.5f);
  for (engine::LineRenderer* l : lines) EXPECT_EQ(l->GetPosition(1), glm::vec3(0.f));
  Step(15);  // a quarter second
  // The near end stays at the origin while the far end moves. After 0.25 seconds it is at 12 x
  // 0.25 = 3; a frame is worth 0.2 units, so the tolerance allows about half a frame.
  for (engine::LineRenderer* l : lines) {
    EXPECT_EQ(l->GetPosition(0), glm::vec3(0.f));
    EXPECT_NEAR(l->GetPosition(1).x, 3.f, 0.11f);
  }
  // That makes 45 frames or 0.75 seconds, past the end, so the ray must stop at 6 and not
  // overshoot.
  Step(30);
  EXPECT_TRUE(tween->IsComplete());
  for (engine::LineRenderer* l : lines) EXPECT_NEAR(l->GetPosition(1).x, 6.f, 1e-4f);
  gc->ReleaseEffect(ray);
}
