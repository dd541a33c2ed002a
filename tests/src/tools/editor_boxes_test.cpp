// The map editor's boxes on their real part templates: what each kind shows of its parameters,
// and that a lock box and a round box are told apart by their parts.
#include "src/tools/EditorBoxParts.h"

#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/EDITOR_LOCK_BOX_CHAIN.h"
#include "src/core/res/names/PrefabName/EDITOR_ROUND_BOX_TIMES.h"
#include "src/core/res/names/PrefabName/EDITOR_SINGLE_BOX_PRO.h"
#include "src/core/res/names/PrefabName/EDITOR_SWITCH_BOX_TIME.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

using levels::BoxType;
using toolstest::Box;
using toolstest::Map;

namespace {

class EditorBoxesTest : public toolstest::ToolsViewsTest {
 protected:
  MapEditorMgr& OpenOn(levels::MapData map) {
    MapEditorMgr& m = MapEditorMgr::Instance();
    m.Open(true);
    m.SetViewRect({0.f, 0.f, 540.f, 960.f});
    m.SetCurrentMap(std::move(map));
    m.RebuildBoxes();
    return m;
  }
  static std::vector<std::string> SpriteNames(EditorBox* box) {
    std::vector<std::string> names;
    for (engine::SpriteRenderer* r : box->renderers()) names.push_back(r->sprite() ? r->sprite()->name : "(none)");
    return names;
  }
};

// Every part template binds every path its component names, with the component kinds it expects.
TEST_F(EditorBoxesTest, PartTemplatesBindEveryPath) {
  struct Case {
    PrefabName name;
    size_t sprites;
  };
  for (const Case& c : {Case{PrefabNames::EDITOR_LOCK_BOX_CHAIN, 2}, Case{PrefabNames::EDITOR_ROUND_BOX_TIMES, 1},
                        Case{PrefabNames::EDITOR_SINGLE_BOX_PRO, 1}, Case{PrefabNames::EDITOR_SWITCH_BOX_TIME, 1}}) {
    std::shared_ptr<PrefabTemplate> tpl = ResMgr::Instance().GetPrefab(c.name);
    ASSERT_NE(tpl, nullptr) << static_cast<int>(c.name);
    engine::GameObject* go = tpl->Instantiate(nullptr);
    ASSERT_NE(go, nullptr);
    EditorBoxPart* part = go->GetComponent<EditorBoxPart>();
    ASSERT_NE(part, nullptr) << go->name;
    const std::vector<engine::SpriteRenderer*> sprites = part->Sprites();
    EXPECT_EQ(sprites.size(), c.sprites) << go->name;
    for (engine::SpriteRenderer* r : sprites) {
      ASSERT_NE(r, nullptr) << go->name;
      EXPECT_NE(r->sprite(), nullptr) << go->name << ": a part sprite without art";
    }
    EXPECT_NE(part->Label(), nullptr) << go->name;
    EXPECT_EQ(part->binder().missing(), std::vector<std::string>{}) << go->name;
    engine::GameObject::Destroy(go);
  }
  Step();
}

TEST_F(EditorBoxesTest, EachKindShowsItsParametersOnItsPart) {
  MapEditorMgr& m = OpenOn(Map(1, {Box(1, 0, 0, BoxType::ScrollBox, {3, 1, 2}), Box(2, 6, 0, BoxType::ScrollBox, {3, 0, 2}),
                                   Box(3, 0, 4, BoxType::SwitchBox, {0, 75, 1}), Box(4, 6, 4, BoxType::SwitchBox, {0, 5, 0}),
                                   Box(5, 0, 8, BoxType::SingleBox, {}), Box(6, 6, 8, BoxType::LockBox, {0, 4}),
                                   Box(7, 0, 12, BoxType::MoveBox, {}), Box(8, 6, 12, BoxType::RoundBox, {0, 3}),
                                   Box(9, 0, 16, BoxType::SingleBox2, {7}), Box(10, 6, 16, BoxType::SwitchBox, {0, 3600, 1})}));
  EXPECT_EQ(m.ViewOf(1)->mainSpriteName(), "map_editor_scroll_box_right");
  EXPECT_EQ(m.ViewOf(2)->mainSpriteName(), "map_editor_scroll_box_left");
  EXPECT_EQ(m.ViewOf(3)->mainSpriteName(), "map_editor_switch_box");
  EXPECT_EQ(m.ViewOf(4)->mainSpriteName(), "map_editor_switch_box_open");
  EXPECT_EQ(m.ViewOf(7)->mainSpriteName(), "map_editor_move_box_left");
  EXPECT_EQ(m.ViewOf(1)->part(), nullptr);  // kinds without values have no part
  struct Label {
    int serial;
    const char* text;
  };
  for (const Label& l : {Label{3, "01:15"}, Label{4, "00:05"}, Label{5, "0"}, Label{6, "4"}, Label{8, "3"}, Label{9, "7"},
                         Label{10, "60:00"}}) {
    ASSERT_NE(m.ViewOf(l.serial)->label(), nullptr) << l.serial;
    EXPECT_EQ(m.ViewOf(l.serial)->label()->text(), l.text) << l.serial;
    EXPECT_GT(m.ViewOf(l.serial)->label()->color.g, m.ViewOf(l.serial)->label()->color.r) << "the map's own value: green";
  }
  // The part hangs under "main", just in front of the box's sprite.
  EditorBox* lock = m.ViewOf(6);
  ASSERT_NE(lock->part(), nullptr);
  EXPECT_EQ(lock->part()->transform().parent(), &lock->mainRenderer()->transform());
  EXPECT_FLOAT_EQ(lock->part()->transform().localPosition().z, -0.1f);

  // A level's override shows in red.
  m.LoadLevel(1);
  m.GetCurrentLevel()->BoxParamOverrides = {{6, {0, 9}}};
  m.RefreshBox(6);
  EXPECT_EQ(lock->label()->text(), "9");
  EXPECT_GT(lock->label()->color.r, lock->label()->color.g);
  // Opacity fades every sprite, the part's included, and the label alike, keeping their colours.
  const float red = lock->label()->color.r;
  lock->SetAlpha(0.7f);
  EXPECT_FLOAT_EQ(lock->label()->color.a, 0.7f);
  EXPECT_FLOAT_EQ(lock->label()->color.r, red);
  for (engine::SpriteRenderer* r : lock->renderers()) EXPECT_FLOAT_EQ(r->color.a, 0.7f);
  // A new value keeps the fade.
  m.GetCurrentLevel()->BoxParamOverrides.clear();
  m.RefreshBox(6);
  EXPECT_FLOAT_EQ(lock->label()->color.a, 0.7f);
  EXPECT_GT(lock->label()->color.g, lock->label()->color.r);
}

// On the canvas a lock box and a round box share the main sprite; their parts tell them apart.
TEST_F(EditorBoxesTest, LockAndRoundBoxesDrawDifferentParts) {
  MapEditorMgr& m = OpenOn(Map(1, {Box(1, 0, 0, BoxType::LockBox, {0, 2}), Box(2, 6, 0, BoxType::RoundBox, {0, 2})}));
  EditorBox* lock = m.ViewOf(1);
  EditorBox* round = m.ViewOf(2);
  EXPECT_EQ(lock->mainSpriteName(), round->mainSpriteName());
  EXPECT_EQ(SpriteNames(lock), (std::vector<std::string>{"map_editor_normal_box", "editor_box_select", "editor_lock_chain",
                                                         "editor_lock_circle"}));
  EXPECT_EQ(SpriteNames(round),
            (std::vector<std::string>{"map_editor_normal_box", "editor_box_select", "editor_round_times_bg"}));
  ASSERT_NE(dynamic_cast<EditorLockBoxChain*>(lock->part()), nullptr);
  ASSERT_NE(dynamic_cast<EditorRoundBoxTimes*>(round->part()), nullptr);
  // Each part draws on the box's row order, and a pooled view keeps its part.
  m.SetCurrentMap(Map(1, {Box(3, 0, 8, BoxType::LockBox, {0, 5})}));
  m.RebuildBoxes();
  EditorBox* again = m.ViewOf(3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->label()->text(), "5");
  for (engine::SpriteRenderer* r : again->renderers()) EXPECT_EQ(r->sortingOrder(), 8);
  EXPECT_EQ(again->renderers().size(), 4u);
}

}  // namespace
