// Layers, the match test, locks, the kind registry and the slot colliders of a built box.
#include "tests/src/board/BoardTestSupport.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "src/board/BoxComponents.h"

// Builds boxes on the fixture's board, calls one group of GoodsBox methods on them, and compares
// the resulting layers, locks, metadata or colliders with written-out expectations. Boxes are
// filled from rows of names, front layer first, and read back as comma-joined text in which a dash
// is an empty slot. Goods come from a pool, so a goods that no box holds is released by the test
// itself. The registry test needs no board; the collider test builds boxes by type number and then
// casts rays through a camera.
TEST_F(BoardTest, PutGoodsAtMakesTheLayersInBetweenAndKeepsAnOccupiedSlot) {
  NormalBox* box = board.Add();
  Fill(box, {{"a", "b", "c"}});
  Goods* first = MakeGoods("x");
  box->PutGoodsAt(first, 3, 1);
  ASSERT_EQ(box->GetLayerCount(), 4);
  EXPECT_EQ(Names(box, 1), "-,-,-");
  EXPECT_EQ(Names(box, 2), "-,-,-");
  EXPECT_EQ(Names(box, 3), "-,x,-");
  EXPECT_EQ(first->Layer, 3);
  Goods* second = MakeGoods("y");
  // The slot is taken, so y is turned away: x stays, and y keeps Layer -1, the mark of a goods on
  // no layer. The box did not take it over, which is why the test still has to release it.
  box->PutGoodsAt(second, 3, 1);
  EXPECT_EQ(box->GetGoods(3, 1), first);
  EXPECT_EQ(second->Layer, -1);
  Pool<Goods>::Release(second);
}

TEST_F(BoardTest, AppendGoodsFillsLayersOfThreeInOrderAndKeepsEmptyEntries) {
  struct Case {
    std::vector<std::string> entries;
    std::vector<std::string> layers;
  } cases[] = {
      {{"a", "b", "c", "d", "e", "f", "g"}, {"a,b,c", "d,e,f", "g"}},
      {{"a", "", "c", "", "e"}, {"a,-,c", "-,e"}},
      {{"a"}, {"a"}},
  };
  // An empty entry uses up a place like a name does, so five entries with two gaps give one layer
  // of three and one of two. The last layer holds just what was appended and is not padded, hence
  // "g" and not "g,-,-".
  for (const Case& c : cases) {
    NormalBox* box = board.Add();
    Fill(box, {c.entries});
    ASSERT_EQ(box->GetLayerCount(), static_cast<int>(c.layers.size()));
    for (int i = 0; i < box->GetLayerCount(); ++i) {
      EXPECT_EQ(Names(box, i), c.layers[static_cast<size_t>(i)]);
      for (Goods* g : *box->GetLayer(i))
        if (g) {
          EXPECT_EQ(g->Layer, i);
        }
    }
  }
}

TEST_F(BoardTest, LayerQueriesGiveNoneOutOfRangeAndRemoveEmptyLayersAtAnyDepth) {
  NormalBox* box = board.Add({5});
  Fill(box, {{"a", "", ""}, {"", "", ""}, {"b", "", ""}, {"", "", ""}});
  // The first four pairs leave the range on each side of layer and slot; the last, (1, 0), is a
  // real slot that holds nothing. A caller can't tell the two apart from the nullptr.
  for (auto [layer, slot] : {std::pair{-1, 0}, {0, -1}, {0, 3}, {4, 0}, {1, 0}})
    EXPECT_EQ(box->GetGoods(layer, slot), nullptr) << layer << "," << slot;
  EXPECT_EQ(box->GetLayer(-1), nullptr);
  // Layer 2 exists and holds b, yet has no anchor, while the empty layer 1 has one. An existing
  // layer is therefore no promise of an anchor.
  EXPECT_EQ(box->GetSlotAnchor(2, 0), nullptr);
  EXPECT_NE(box->GetSlotAnchor(1, 2), nullptr);
  EXPECT_TRUE(box->IsLayerEmpty(1));
  // Layer 9 does not exist and counts as empty, so a true here does not mean the index is valid.
  EXPECT_TRUE(box->IsLayerEmpty(9));
  EXPECT_FALSE(box->IsEmpty());
  // Layers 1 and 3 go, and b's layer moves from index 2 to 1. Layer indices taken before this call
  // may point elsewhere after it.
  box->RemoveEmptyLayers();
  ASSERT_EQ(box->GetLayerCount(), 2);
  EXPECT_EQ(Names(box, 0), "a,-,-");
  EXPECT_EQ(Names(box, 1), "b,-,-");
  // The limit of 5 applies to the index, not to the layers now present: 4 is the last one allowed
  // although two layers remain. A limit of 0 means no limit.
  EXPECT_TRUE(box->IsLayerAllowed(4));
  EXPECT_FALSE(box->IsLayerAllowed(5));
  NormalBox* unlimited = board.Add({0});
  EXPECT_TRUE(unlimited->IsLayerAllowed(5));

  std::vector<Goods*> all;
  box->TakeAllGoods(all);
  ASSERT_EQ(all.size(), 2u);
  // Goods come out back layer first, so b from layer 1 precedes a from layer 0. The box forgets
  // them and the caller has to release them.
  EXPECT_EQ(all[0]->EntityName, "b");
  EXPECT_EQ(box->GetLayerCount(), 0);
  for (Goods* g : all) Pool<Goods>::Release(g);
}

TEST_F(BoardTest, TheMatchTestComparesNamesWithGiftsAsTheEmptyName) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> entries;  // name ("" = empty entry), gift
    bool match;
    std::string name;
  } cases[] = {
      {"equal names", {{"a", false}, {"a", false}, {"a", false}}, true, "a"},
      {"different names", {{"a", false}, {"a", false}, {"b", false}}, false, ""},
      {"three gifts", {{"a", true}, {"b", true}, {"c", true}}, true, ""},
      {"gifts and a named goods", {{"a", true}, {"a", true}, {"a", false}}, false, ""},
      {"an empty entry", {{"a", false}, {"", false}, {"a", false}}, false, ""},
      {"two entries", {{"a", false}, {"a", false}}, false, ""},
  };
  for (const Case& c : cases) {
    GoodsLayer layer;
    for (auto& [name, gift] : c.entries) layer.push_back(name.empty() ? nullptr : MakeGoods(name, gift));
    // The stale text shows that a failed test also clears the name. Three gifts match with the
    // same empty name, so only the returned bool tells a match from a failure.
    std::string name = "stale";
    EXPECT_EQ(GoodsBox::TryGetTripleName(&layer, name), c.match) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
    for (Goods* g : layer) Pool<Goods>::Release(g);
  }
  std::string name;
  EXPECT_FALSE(GoodsBox::TryGetTripleName(nullptr, name));
  // A single box's one-slot layers never match.
  SingleBox* single = board.Add<SingleBox>({3});
  Fill(single, {{"a"}, {"a"}, {"a"}});
  EXPECT_EQ(single->GetLayerCount(), 3);
  EXPECT_FALSE(single->TryGetLayerMatch(0, name));
}

TEST_F(BoardTest, LocksCountAndNeverGoBelowZero) {
  NormalBox* box = board.Add();
  // Neither kind of lock is held yet. If a count fell to -1 here, the AddLock below would only
  // bring it back to 0 and leave the box unlocked.
  box->RemoveLock(true);
  box->RemoveLock(false);
  EXPECT_EQ(box->BlockCount, 0);
  EXPECT_EQ(box->BusyCount, 0);
  box->AddLock(false);
  EXPECT_TRUE(box->IsBusy());
  EXPECT_TRUE(box->IsLocked());
  EXPECT_FALSE(box->IsBlocked());
  box->AddLock(true);
  // The two kinds are counted apart: dropping the busy lock leaves the block in place, and
  // IsLocked stays true until both counts are 0.
  box->RemoveLock(false);
  EXPECT_TRUE(box->IsBlocked());
  EXPECT_TRUE(box->IsLocked());
  box->RemoveLock(true);
  EXPECT_FALSE(box->IsLocked());
}

TEST_F(BoardTest, TheRegistryMapsEveryKindAndRefusesUnknownTypes) {
  const char* names[] = {"货柜", "锁柜", "单柜", "单柜2", "回合柜", "关闭柜", "开关柜", "滚动柜", "移动柜", "掉落柜"};
  for (int t = 0; t < 10; ++t) {
    const GoodsBoxClass* cls = nullptr;
    const GoodsBoxMeta* meta = GoodsBox::GetMetaWithType(t, &cls);
    ASSERT_NE(meta, nullptr);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(meta->TypeId, t);
    EXPECT_EQ(meta->BoxName, names[t]);
    EXPECT_EQ(meta->W, 6);
    EXPECT_EQ(meta->H, 4);
    auto box = cls->Create();
    EXPECT_EQ(static_cast<int>(box->GetBoxType()), t);
    // The lookup by editor class must return the very same entry, so two kinds can't share an
    // EditorBoxType.
    EXPECT_EQ(GoodsBox::GetMetaByEditorClass(meta->EditorBoxType), meta);
  }
  EXPECT_EQ(GoodsBox::GetMeta(3)->EditorBoxSp, "map_editor_icon_single_box_2");
  EXPECT_EQ(GoodsBox::GetMeta(12), nullptr);
  EXPECT_TRUE(Logged("未找到类型"));
  EXPECT_EQ(GoodsBox::Create(-1), nullptr);
}

TEST_F(BoardTest, FrontSlotsGetCollidersThatTheCameraRayPicks) {
  struct Case {
    int type;
    std::vector<std::pair<float, float>> sizes;  // width, height per front slot
  } cases[] = {
      {0, {{0.62f, 1.19f}, {0.5f, 1.19f}, {0.62f, 1.19f}}},
      {4, {{0.62f, 1.19f}, {0.5f, 1.19f}, {0.62f, 1.19f}}},
      {7, {{0.5f, 1.11f}, {0.5f, 1.11f}, {0.5f, 1.11f}}},
      {8, {{0.5f, 1.11f}, {0.5f, 1.11f}, {0.5f, 1.11f}}},
      {2, {{1.f, 1.11f}}},
      {3, {{1.f, 1.11f}}},
  };
  for (const Case& c : cases) {
    auto box = GoodsBox::Create(c.type);
    // The serial is set before Build because the slot colliders must carry it; type 7, for
    // example, gives 47.
    box->Placement.Serial = 40 + c.type;
    box->Build(board.GetGameRoot());
    auto colliders = box->GetRoot()->gameObject()->GetComponentsInChildren<GoodsSlotCollider>();
    // Stops the test on a wrong count, since the loop below uses the collider's index to read the
    // expected sizes.
    ASSERT_EQ(colliders.size(), c.sizes.size()) << c.type;
    for (size_t i = 0; i < colliders.size(); ++i) {
      EXPECT_EQ(colliders[i]->gameObject()->name, "goods_collider");
      EXPECT_EQ(colliders[i]->BoxSerial, 40 + c.type);
      EXPECT_EQ(colliders[i]->Index, static_cast<int>(i));
      auto* bc = colliders[i]->GetComponent<engine::BoxCollider>();
      ASSERT_NE(bc, nullptr);
      EXPECT_NEAR(bc->size.x, c.sizes[i].first, 1e-5f) << c.type << " slot " << i;
      EXPECT_NEAR(bc->size.y, c.sizes[i].second, 1e-5f) << c.type << " slot " << i;
      EXPECT_FLOAT_EQ(colliders[i]->transform().localPosition().z, -0.75f);
    }
    box->Clear();
  }

  // Through a camera in front of the board, each slot's anchor is picked as its own slot.
  NormalBox* box = board.Add({}, 0, 0);
  auto* cam = engine::GameObject::Create("GameCamera")->AddComponent<engine::Camera>();
  cam->transform().SetPosition(box->GetRoot()->position() + glm::vec3(0, 0.6f, -12));
  // At 12 units a 10 degree view is about 2.1 units high, so the camera sees roughly one unit
  // above and below its aim.
  cam->fieldOfView = 10.f;
  for (int slot = 0; slot < 3; ++slot) {
    glm::vec3 target = box->GetSlotAnchor(0, slot)->position() + glm::vec3(0, 0.4f, 0);
    glm::vec3 s = cam->WorldToScreenPoint(target);
    engine::RaycastHit hit;
    // The ray reaches 100 units and tests layer 0 only, so a slot collider moved to another layer
    // would no longer be picked.
    ASSERT_TRUE(engine::Physics::Raycast(cam->ScreenPointToRay({s.x, s.y}), hit, 100.f, 1u << 0));
    auto* picked = hit.collider->GetComponent<GoodsSlotCollider>();
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->Index, slot);
    EXPECT_EQ(picked->BoxSerial, box->Placement.Serial);
  }
}
