// The level editor's two pickers on their real templates: the goods-layer rows and the entity
// selection, driven by taps and typed text, with every change read back from the level file.
#include <filesystem>

#include "src/core/ids/view/EditorEntitySelect.h"
#include "src/core/ids/view/GoodsLayerParam.h"
#include "src/levels/EntityCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/Install.h"
#include "src/tools/UIEditorEntitySelectView.h"
#include "src/tools/UIGoodsLayerParamView.h"
#include "src/tools/UILevelEditorView.h"
#include "tests/src/tools/LevelEditorTestSupport.h"

using levels::LevelRepository;

namespace {

class LevelPickersTest : public toolstest::LevelEditorViewsTest {};

TEST_F(LevelPickersTest, GoodsLayerRowsAreSavedAtOnce) {
  UILevelEditorView* editor = OpenEditor(5);
  ASSERT_NE(editor, nullptr);
  MapEditorMgr::Instance().GetCurrentLevel()->LayerParams.clear();
  MapEditorMgr::Instance().SaveCurrentLevel();
  Tap(editor->BindObject("bottom_rect/param_rect/layer_param_editor_btn"));
  ASSERT_TRUE(IsOpen(ViewIds::GoodsLayerParam));
  auto* v = mgr().GetView<UIGoodsLayerParamView>(ViewIds::GoodsLayerParam);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->missingBindings(), std::vector<std::string>{});

  // Rows: the default first, then the next index after the largest; a deleted index comes back.
  for (int i = 0; i < 3; ++i) Tap(v->add_param_btn());
  auto layers = [&] {
    std::vector<int32_t> out;
    for (const levels::GoodsLayerParam& p : Stored(5).LayerParams) out.push_back(p.Layer);
    return out;
  };
  EXPECT_EQ(layers(), (std::vector<int32_t>{-1, 0, 1}));
  Tap(v->rows()[2].GetAlive()->delete_btn());
  EXPECT_EQ(layers(), (std::vector<int32_t>{-1, 0}));
  EXPECT_FALSE(v->rows()[2].GetAlive()->gameObject()->activeSelf());
  Tap(v->add_param_btn());
  EXPECT_EQ(layers(), (std::vector<int32_t>{-1, 0, 1}));
  for (const auto& ref : v->rows()) {
    EXPECT_EQ(ref.GetAlive()->binder().missing(), std::vector<std::string>{});
  }

  // A taken layer is refused with a toast and the field shows the stored value again.
  UIGoodsLayerParamWidget* row = v->rows()[1].GetAlive();
  Type(row->Input(0), "1");
  EXPECT_TRUE(Toasted("存在相同层1"));
  EXPECT_EQ(layers(), (std::vector<int32_t>{-1, 0, 1}));
  EXPECT_EQ(row->Input(0)->text(), "0");
  Type(row->Input(0), "4");
  EXPECT_EQ(layers(), (std::vector<int32_t>{-1, 4, 1}));

  // Field by field: what is typed, what is stored (read back from the file), what is shown.
  struct Case {
    int field;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {2, "0", "1"},         {2, "250", "100"},         {2, "x", "100"}, {1, "0", ""},  {1, "35", "35"},
      {5, "2:x:3", "2:0:3"}, {6, "3|1:2:x", "3|1:2:0"}, {6, "|4:5", ""}, {7, "7", "7"}, {7, "", ""},
  };
  for (const Case& c : cases) {
    Type(row->Input(c.field), c.typed);
    EXPECT_EQ(row->Input(c.field)->text(), c.shown) << c.field << " " << c.typed;
  }
  const levels::GoodsLayerParam stored = Stored(5).LayerParams[1];
  EXPECT_EQ(stored.T3A, 100);
  EXPECT_EQ(stored.Rate3A, 35);
  EXPECT_EQ(stored.Cross1A, (std::vector<int32_t>{2, 0, 3}));
  EXPECT_EQ(stored.Drift2A, 0);
  EXPECT_EQ(stored.Cross2A, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(stored.Drift2ASplit, 0);
  EXPECT_TRUE(stored.Cross2ASplit.empty());

  // A reloaded variant underneath never leaves a row pointing at a freed record.
  MapEditorMgr::Instance().LoadLevel(5);
  Type(row->Input(1), "12");
  EXPECT_EQ(Stored(5).LayerParams[1].Rate3A, 12);
  Tap(v->close_btn());
  EXPECT_FALSE(IsOpen(ViewIds::GoodsLayerParam));
}

TEST_F(LevelPickersTest, EntityPickerTogglesGoodsAndKeepsItsChoices) {
  UILevelEditorView* editor = OpenEditor(6);
  ASSERT_NE(editor, nullptr);
  MapEditorMgr::Instance().GetCurrentLevel()->GoodsEntries.clear();
  MapEditorMgr::Instance().SaveCurrentLevel();
  editor->RefreshEntityList();
  Tap(editor->addNode()->click_go());
  ASSERT_TRUE(IsOpen(ViewIds::EditorEntitySelect));
  auto* v = mgr().GetView<UIEditorEntitySelectView>(ViewIds::EditorEntitySelect);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->missingBindings(), std::vector<std::string>{});

  // No category chosen: "All" is marked and the grid starts with "?" then every entity.
  const std::vector<std::string>& cats = levels::EntityCatalog::GetConfig().Categories;
  ASSERT_GE(cats.size(), 2u);
  ASSERT_GE(v->categoryNodes().size(), cats.size() + 1);
  EXPECT_EQ(v->categoryNodes()[0].GetAlive()->category_txt()->text(), "All");
  EXPECT_TRUE(v->categoryNodes()[0].GetAlive()->select_go()->activeSelf());
  std::vector<std::string> all;
  levels::EntityCatalog::GetEntitiesInCategories(&all, {""});
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(v->entityNames().front(), "?");
  EXPECT_EQ(v->entityNames().size(), all.size() + 1);

  // Tap an entity: it joins the level; tap again: it leaves. The mark follows.
  UIEditorSelectEntityNode* first = v->entityNodes()[1].GetAlive();
  const std::string name = first->EntityName;
  Tap(first->gameObject());
  ASSERT_EQ(Stored(6).GoodsEntries.size(), 1u);
  EXPECT_EQ(Stored(6).GoodsEntries[0].Name, name);
  EXPECT_TRUE(first->select_go()->activeSelf());
  ASSERT_TRUE(v->goodsNodes()[0].GetAlive()->gameObject()->activeSelf());
  Tap(first->gameObject());
  EXPECT_TRUE(Stored(6).GoodsEntries.empty());
  EXPECT_FALSE(first->select_go()->activeSelf());
  // "?" shows its name, not a picture; a tap in the level's goods removes.
  Tap(v->entityNodes()[0].GetAlive()->gameObject());
  EXPECT_TRUE(v->entityNodes()[0].GetAlive()->entity_name_txt()->gameObject()->activeSelf());
  ASSERT_EQ(Stored(6).GoodsEntries.size(), 1u);
  Tap(v->tabNode(EditorEntitySelectTab::SelectedEntity)->gameObject());
  EXPECT_EQ(v->tab(), EditorEntitySelectTab::SelectedEntity);
  EXPECT_TRUE(v->selected_entity_sr()->gameObject()->activeSelf());
  EXPECT_FALSE(v->category_sr()->gameObject()->activeSelf());
  Tap(v->goodsNodes()[0].GetAlive()->gameObject());
  EXPECT_TRUE(Stored(6).GoodsEntries.empty());
  EXPECT_FALSE(v->goodsNodes()[0].GetAlive()->gameObject()->activeSelf());

  // Two categories: "?", then "!A", "!B", then their entities; the choice and the tab survive a
  // reopening; "All" clears.
  Tap(v->tabNode(EditorEntitySelectTab::Category)->gameObject());
  Tap(v->categoryNodes()[1].GetAlive()->gameObject());
  Tap(v->categoryNodes()[2].GetAlive()->gameObject());
  EXPECT_EQ(v->selectedCategories(), (std::vector<std::string>{cats[0], cats[1]}));
  ASSERT_GE(v->entityNames().size(), 3u);
  EXPECT_EQ(v->entityNames()[1], "!" + cats[0]);
  EXPECT_EQ(v->entityNames()[2], "!" + cats[1]);
  std::vector<std::string> two;
  levels::EntityCatalog::GetEntitiesInCategories(&two, {cats[0], cats[1]});
  EXPECT_EQ(v->entityNames().size(), two.size() + 3);
  EXPECT_FALSE(v->categoryNodes()[0].GetAlive()->select_go()->activeSelf());
  Tap(v->close_btn());
  EXPECT_FALSE(IsOpen(ViewIds::EditorEntitySelect));
  v = Open<UIEditorEntitySelectView>(ViewIds::EditorEntitySelect);
  EXPECT_EQ(v->selectedCategories().size(), 2u);
  EXPECT_TRUE(v->categoryNodes()[1].GetAlive()->select_go()->activeSelf());
  Tap(v->categoryNodes()[0].GetAlive()->gameObject());
  EXPECT_TRUE(v->selectedCategories().empty());
  EXPECT_EQ(v->entityNames().size(), all.size() + 1);
  for (const auto& ref : v->entityNodes()) {
    EXPECT_EQ(ref.GetAlive()->binder().missing(), std::vector<std::string>{});
  }

  // The category sheet: exported into the working folder, imported back unchanged.
  tools::InstallEntitySheetHooks();
  const levels::EntityConfig before = levels::EntityCatalog::GetConfig();
  Tap(v->export_category_btn());
  EXPECT_TRUE(std::filesystem::exists(work_ / "Configs" / "Entity.xlsx"));
  Tap(v->import_category_btn());
  EXPECT_TRUE(Toasted("导入分类成功"));
  EXPECT_EQ(levels::EntityCatalog::GetConfig().Categories, before.Categories);
  levels::EntityCatalog::SetHooks({});
}

}  // namespace
