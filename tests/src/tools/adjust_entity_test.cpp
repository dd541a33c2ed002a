// The entity-adjustment tool: its manager's previews, report, default and hide settings and its
// pictures, and its screen on the real templates through taps, typing and drags.
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/render/Camera.h"
#include "engine/ui/UITesting.h"

#include "src/board/BoardArt.h"
#include "src/board/BoxComponents.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnCaptureEntityOver.h"
#include "src/core/ids/view/AdjustEntity.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/levels/EntityCatalog.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/AdjustEntityMgr.h"
#include "src/tools/UIAdjustEntityView.h"
#include "tests/src/tools/LevelEditorTestSupport.h"

namespace {

// The board's goods view as the tool drives it.
struct RecordedGoods : PreviewGoodsView {
  // The state lives outside the view because the view is handed over as a unique_ptr and dies with
  // the preview. Kept in the fixture, the last values and the view count can still be read
  // afterwards.
  struct State {
    bool shown = false;
    float x = 0.f, y = 0.f, scale = 0.f;
    int views = 0;
  };
  // The count goes up here and down in the destructor, so it tells how many handed-out views are
  // still alive: 1 while an entity is previewed, 0 once its view has been released.
  explicit RecordedGoods(State* s) : s(s) { ++s->views; }
  ~RecordedGoods() override { --s->views; }
  void SetHideSymbol(bool on) override { s->shown = on; }
  void SetHideSymbolOffset(float x, float y) override { s->x = x, s->y = y; }
  void SetHideSymbolScale(float v) override { s->scale = v; }
  State* s;
};
// Stands in for the board behind the EntityPreviewGoods port. Views it hands out write into the
// one state, so two views alive together would overwrite each other's values; a null root yields
// no view.
struct RecordingPreview : EntityPreviewGoods {
  RecordedGoods::State state;
  std::unique_ptr<PreviewGoodsView> Take(engine::GameObject* root, const std::string&) override {
    return root ? std::make_unique<RecordedGoods>(&state) : nullptr;
  }
};

class AdjustEntityTest : public toolstest::LevelEditorViewsTest {
 protected:
  AdjustEntityTest() : LevelEditorViewsTest(WithGraphics()) {}
  // Static because it runs while the base class is still being constructed, before this object can
  // be used. Graphics are switched on for the render textures and the captured picture.
  static engine::testing::HarnessOptions WithGraphics() {
    engine::testing::HarnessOptions o;
    o.graphics = true;
    return o;
  }
  void SetUp() override {
    LevelEditorViewsTest::SetUp();
    // The goods and box models, as the game registers them, so the previews have meshes.
    RegisterBoardArt(ComponentRegistry::Instance());
    RegisterBoxComponents(ComponentRegistry::Instance());
    // The port gets a pointer to a member of this fixture, so each test starts with a fresh
    // recorded state. It has to be installed before an entity is shown, since showing one is what
    // takes the goods view.
    Port<EntityPreviewGoods>::Install(&preview);
  }
  AdjustEntityMgr& M() { return AdjustEntityMgr::Instance(); }
  // Binary mode keeps the PNG bytes unchanged. A file that cannot be opened gives an empty string,
  // which the report parser then rejects.
  std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path ReportFile() { return work_ / "AdjustEntityReport.json"; }
  // Returns a sorted copy, so the tests can refer to entities by index and compare the list
  // directly with the order of the screen's rows. It needs a living ResMgr.
  std::vector<std::string> Entities() {
    std::vector<std::string> names;
    for (const auto& info : ResMgr::InstanceIfAlive()->AllEntityPrefabs) names.push_back(info.Name);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The manager draws into textures supplied by its caller, one for the box and one for the single
  // preview. The screen test does not call this, because the view brings its own textures.
  void InitManager() { M().Init(engine::RenderTexture::Create(64, 64, 24), engine::RenderTexture::Create(64, 64, 24)); }
  RecordingPreview preview;
};

}  // namespace

// Whole turns are added or removed until the angle fits: 725 - 720 = 5 and -725 + 1080 = 355.
// Exactly 360 stays 360 instead of becoming 0, which lets a slider rest at its right end, while
// -360 becomes 0 and NaN counts as 0.
TEST(AdjustEntityRotation, WrapsIntoOneTurn) {
  const std::pair<float, float> cases[] = {{-30.f, 330.f}, {725.f, 5.f}, {360.f, 360.f}, {0.f, 0.f},
                                           {-360.f, 0.f},  {90.f, 90.f}, {NAN, 0.f},     {-725.f, 355.f}};
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(AdjustEntityMgr::WrapDegrees(in), out) << in;
}

TEST(AdjustEntityReportFile, KeepsItsMembersInOrderAndSurvivesGarbage) {
  AdjustEntityReport r;
  // The values follow the member order: name, position, rotation, scale. Each number differs from
  // the others, so the 20 read back as RotY shows that no members were swapped.
  r.Datas.push_back({"pear", 1.f, 2.f, 3.f, 10.f, 20.f, 30.f, 0.5f});
  const std::string text = AdjustEntityReportJson(r);
  EXPECT_LT(text.find("\"EntityName\""), text.find("\"PosX\""));
  EXPECT_LT(text.find("\"RotZ\""), text.find("\"Scale\""));
  std::optional<AdjustEntityReport> back = ParseAdjustEntityReport(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Datas.size(), 1u);
  EXPECT_EQ(back->Datas[0].EntityName, "pear");
  EXPECT_FLOAT_EQ(back->Datas[0].RotY, 20.f);
  // Empty text, a cut-off object, an array at the top level and a bare word all give no report,
  // which a caller can tell apart from a report without records.
  for (const char* bad : {"", "{", "[1,2]", "nonsense"}) EXPECT_FALSE(ParseAdjustEntityReport(bad)) << bad;
  // A record of the wrong kinds keeps the new record's values.
  std::optional<AdjustEntityReport> odd = ParseAdjustEntityReport(R"({"Datas":[{"EntityName":5,"PosX":"x","Scale":2}]})");
  ASSERT_TRUE(odd);
  // Members are judged one by one, not the record as a whole: the numeric name and the text
  // position are dropped for their initial values, while the valid Scale of 2 beside them is still
  // read.
  EXPECT_EQ(odd->Datas[0].EntityName, "");
  EXPECT_FLOAT_EQ(odd->Datas[0].PosX, 0.f);
  EXPECT_FLOAT_EQ(odd->Datas[0].Scale, 2.f);
}

TEST_F(AdjustEntityTest, PreviewsShowTheEntityInEverySlotAndAlone) {
  const std::string name = Entities().front();
  InitManager();
  ASSERT_NE(M().BoxRoot(), nullptr);
  EXPECT_EQ(M().BoxRoot()->transform().position(), glm::vec3(1000.f, 1000.f, 1000.f));
  EXPECT_EQ(M().SingleRoot()->transform().position(), glm::vec3(2000.f, 1000.f, 1000.f));
  ASSERT_NE(M().BoxCamera(), nullptr);
  EXPECT_TRUE(M().BoxCamera()->orthographic);
  EXPECT_GT(M().BoxCamera()->orthographicSize, 0.f);
  // With equal orthographic sizes a model fills the same share of the picture's height in both
  // previews.
  EXPECT_EQ(M().SingleCamera()->orthographicSize, M().BoxCamera()->orthographicSize);
  EXPECT_TRUE(M().Report());  // no file: an empty report

  M().ShowEntity(name);
  // Six box copies, indices 0 to 5, and one single copy stand at once, yet only one goods view has
  // been taken for the seven of them.
  EXPECT_EQ(M().BoxInstanceCount(), 6);
  ASSERT_NE(M().SingleInstance(), nullptr);
  EXPECT_EQ(preview.state.views, 1);
  // No record and no stored default: zeros and scale 1.
  EXPECT_FLOAT_EQ(M().Scale(), 1.f);
  // Read while the tool's scale is still 1, so this is the template's own model scale. The tool's
  // scale multiplies it and does not replace it, hence the 0.5 * authored expected below.
  const glm::vec3 authored = AdjustEntityMgr::ModelOf(M().BoxInstance(3))->localScale();
  EXPECT_GT(authored.x, 0.f);

  // Edits reach every instance at once; the position only the box's.
  M().SetRotation(1, 90.f);
  M().SetScale(0.5f);
  // The first slot, the last slot and the single copy represent all the instances.
  for (engine::GameObject* go : {M().BoxInstance(0), M().BoxInstance(5), M().SingleInstance()}) {
    engine::Transform* model = AdjustEntityMgr::ModelOf(go);
    EXPECT_NEAR(model->localEulerAngles().y, 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(model->localScale().x, 0.5f * authored.x);
  }
  // Remembered before aligning, because AutoAlign changes the position and the position must not
  // reach the single copy.
  const glm::vec3 singleAt = AdjustEntityMgr::ModelOf(M().SingleInstance())->localPosition();
  M().AutoAlign();
  EXPECT_EQ(AdjustEntityMgr::ModelOf(M().BoxInstance(4))->localPosition(),
            AdjustEntityMgr::ModelOf(M().BoxInstance(0))->localPosition());
  EXPECT_EQ(AdjustEntityMgr::ModelOf(M().SingleInstance())->localPosition(), singleAt);
  // The aligned model stands on the slot's origin.
  const BoundsUtil::Box b = BoundsUtil::GetWorldBounds(AdjustEntityMgr::ModelOf(M().BoxInstance(0)));
  // An instance's parent is its slot. Aligning puts the lowest point of the model's bounds at the
  // slot's height and the middle of the bounds over the slot's x, with the rotation and scale set
  // above already applied.
  const glm::vec3 slot = M().BoxInstance(0)->transform().parent()->position();
  EXPECT_NEAR(b.min().y, slot.y, 1e-3f);
  EXPECT_NEAR(b.center.x, slot.x, 1e-3f);

  // Reset goes back to what was shown; a missing template leaves the previews empty.
  M().Reset();
  EXPECT_FLOAT_EQ(M().Scale(), 1.f);
  EXPECT_FLOAT_EQ(M().Rotation(1), 0.f);
  M().ShowEntity("no such entity");
  // Showing an unknown name still clears away the previous entity first, and its goods view is
  // released along with it.
  EXPECT_EQ(M().BoxInstanceCount(), 0);
  EXPECT_EQ(M().SingleInstance(), nullptr);
  EXPECT_EQ(preview.state.views, 0);
  M().Dispose();
  Step();
  EXPECT_EQ(M().BoxRoot(), nullptr);
  EXPECT_EQ(M().BoxCamera(), nullptr);
}

TEST_F(AdjustEntityTest, SavesKeepOneRecordPerEntityAndTheDefaultCoversTheRest) {
  const std::vector<std::string> names = Entities();
  // Two entities receive records and the third has to stay without one, so that the stored default
  // can apply to it.
  ASSERT_GE(names.size(), 3u);
  InitManager();
  M().ShowEntity(names[1]);
  M().SetRotation(0, 30.f);
  M().Save();
  // Saved second although it sorts first, so the file's order can be told apart from alphabetical
  // order.
  M().ShowEntity(names[0]);
  M().SetScale(0.25f);
  M().Save();
  M().ShowEntity(names[1]);
  EXPECT_FLOAT_EQ(M().Rotation(0), 30.f);  // shown with its record
  M().SetRotation(0, 45.f);
  M().Save();
  // Reset after a save goes back to the values of the showing.
  M().SetRotation(0, 50.f);
  // Saving does not move the point that Reset returns to. The entity was shown with 30, saved with
  // 45 and then edited to 50, and Reset gives 30, not 45.
  M().Reset();
  EXPECT_FLOAT_EQ(M().Rotation(0), 30.f);

  std::optional<AdjustEntityReport> file = ParseAdjustEntityReport(ReadFile(ReportFile()));
  ASSERT_TRUE(file);
  // Three saves leave two records: the third save found the entity's existing record and replaced
  // it in place, which also keeps it first.
  ASSERT_EQ(file->Datas.size(), 2u);
  EXPECT_EQ(file->Datas[0].EntityName, names[1]);  // first saved first
  EXPECT_FLOAT_EQ(file->Datas[0].RotX, 45.f);
  EXPECT_EQ(file->Datas[1].EntityName, names[0]);
  EXPECT_FLOAT_EQ(file->Datas[1].Scale, 0.25f);
  EXPECT_TRUE(HasAdjustment(names[0]));
  EXPECT_FALSE(HasAdjustment(names[2]));
  levels::EntityCatalog::AddDeletedEntity(names[0]);
  EXPECT_FALSE(HasAdjustment(names[0]));  // a deleted entity has no mark
  levels::EntityCatalog::RemoveDeletedEntity(names[0]);

  // The default: every entity without a record uses it from its next showing on.
  M().ShowEntity(names[2]);
  M().SetScale(0.75f);
  M().SetRotation(2, 10.f);
  // The default goes into the player's stored data, not into the report file, so names[2] still
  // has no record of its own.
  M().SaveDefault();
  EXPECT_NE(PlayerDataStore::GetString(PlayerDataKey::DefaultAdjustEntityData).find("0.75"), std::string::npos);
  // Showing another entity in between makes names[2] load its values anew. Without this step the
  // edited values could simply be left over.
  M().ShowEntity(names[1]);
  M().ShowEntity(names[2]);
  EXPECT_FLOAT_EQ(M().Scale(), 0.75f);
  EXPECT_NEAR(M().Rotation(2), 10.f, 1e-3f);
  M().Dispose();

  // A report that does not parse is an empty one; the first save writes a new file.
  {
    // The surrounding block closes the stream, so the broken text is on disk before InitManager
    // reads the file.
    std::ofstream out(ReportFile(), std::ios::trunc);
    out << "{broken";
  }
  InitManager();
  EXPECT_TRUE(M().Report());
  EXPECT_TRUE(M().Report()->Datas.empty());
  // This entity had a record before Dispose, so a null here shows that nothing of the earlier
  // report survives the new Init.
  EXPECT_EQ(M().FindData(names[1]), nullptr);
}

TEST_F(AdjustEntityTest, GarbageDefaultFallsBackToScaleOne) {
  // No Init is needed here: DefaultData works from the stored string alone, and text that does not
  // parse gives position 0 and scale 1, not scale 0, which would make the model vanish.
  PlayerDataStore::SetString(PlayerDataKey::DefaultAdjustEntityData, "{not json");
  EXPECT_FLOAT_EQ(M().DefaultData().Scale, 1.f);
  EXPECT_FLOAT_EQ(M().DefaultData().PosX, 0.f);
}

TEST_F(AdjustEntityTest, HideSettingsReachTheGoodsViewAndTheConfiguration) {
  const std::string name = Entities().front();
  InitManager();
  M().ShowEntity(name);
  EXPECT_FALSE(M().HasHideAdjust());
  // The setters reach the goods view at once, even with the hide adjustment still off. That flag
  // decides what SaveHide does with the entity's entry.
  M().SetHideSymbolShown(true);
  M().SetHideX(0.5f);
  M().SetHideY(-0.25f);
  M().SetHideScale(0.2f);
  EXPECT_TRUE(preview.state.shown);
  EXPECT_FLOAT_EQ(preview.state.x, 0.5f);
  EXPECT_FLOAT_EQ(preview.state.y, -0.25f);
  EXPECT_FLOAT_EQ(preview.state.scale, 0.2f);
  // The entry and the exclusion are separate settings written by the same SaveHide; either can be
  // present without the other, as the later steps show.
  M().SetHasHideAdjust(true);
  M().SetExcluded(true);
  M().SaveHide();
  const levels::HideAdjustEntry* e = levels::LevelRepository::GetHideAdjust(name);
  ASSERT_NE(e, nullptr);
  EXPECT_FLOAT_EQ(e->OffsetX, 0.5f);
  EXPECT_FLOAT_EQ(e->Scale, 0.2f);
  EXPECT_TRUE(levels::LevelRepository::IsHideExcluded(name));
  // Shown again: the entry is what it loads.
  M().ShowEntity(name);
  EXPECT_TRUE(M().HasHideAdjust());
  EXPECT_FLOAT_EQ(M().HideY(), -0.25f);
  EXPECT_FLOAT_EQ(preview.state.y, -0.25f);
  // Off and saved: the entry goes, the exclusion is written as edited.
  M().SetHasHideAdjust(false);
  M().SetExcluded(true);
  M().SaveHide();
  EXPECT_EQ(levels::LevelRepository::GetHideAdjust(name), nullptr);
  EXPECT_TRUE(levels::LevelRepository::IsHideExcluded(name));
  M().SetExcluded(false);
  M().SaveHide();
  EXPECT_FALSE(levels::LevelRepository::IsHideExcluded(name));
}

TEST_F(AdjustEntityTest, CaptureWritesOnePictureInsideTheFolderAndPutsTheCameraBack) {
  ASSERT_TRUE(harness->hasGraphics());
  InitManager();
  // Without an entity shown: input is blocked two frames, nothing written.
  M().Capture();
  EXPECT_GT(root->GetBlockCount(), 0);
  // Three frames outlast the two blocked ones. The block has to be lifted even when there was
  // nothing to capture, or the screen would stay deaf to input.
  Step(3);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(work_ / "ScreenShot"));

  const std::string name = Entities().front();
  M().ShowEntity(name);
  std::vector<std::string> events;
  GameEvents::On<GameEvents::OnCaptureEntityOver>(
      this, [&](const GameEvents::OnCaptureEntityOver& e) { events.push_back(e.entityName); });
  // Kept to compare after the capture, since the single preview has to be framed as before once
  // the picture is taken.
  const glm::vec3 home = M().SingleCamera()->transform().position();
  M().Capture();
  Step(5);
  EXPECT_EQ(root->GetBlockCount(), 0);
  const std::filesystem::path file = work_ / "ScreenShot" / ("entity_" + name + ".png");
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  // A PNG file starts with one non-text byte followed by the letters PNG, so the comparison begins
  // at index 1.
  EXPECT_EQ(ReadFile(file).substr(1, 3), "PNG");
  EXPECT_TRUE(Toasted("截图成功"));
  EXPECT_EQ(events, std::vector<std::string>{name});
  EXPECT_EQ(M().SingleCamera()->transform().position(), home);
  // The handler holds a reference to the local events vector and must be gone before the test
  // returns. The checks since its registration are EXPECTs, which do not leave the function early;
  // an ASSERT among them could skip this line.
  ZEventSystem::Unregister(GameEventIds::OnCaptureEntityOver, this);

  // A hostile name makes one plain file inside the folder, never a path.
  for (const char* hostile : {"../../evil", "a/b\\c", "..", "x\ny"}) {
    std::optional<std::filesystem::path> p = AdjustEntityMgr::CapturePath(hostile);
    ASSERT_TRUE(p) << hostile;
    // weakly_canonical resolves dot segments even when the file does not exist, so a separator or
    // ".." surviving in the name would show up here as a different parent folder.
    EXPECT_EQ(std::filesystem::weakly_canonical(*p).parent_path(), std::filesystem::weakly_canonical(work_ / "ScreenShot"))
        << hostile;
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(p->filename().string().rfind("entity_", 0), 0u);
  }
  // An empty name has no picture, so there is no path for it instead of a file called only by the
  // prefix.
  EXPECT_FALSE(AdjustEntityMgr::CapturePath(""));
}

// ---- the screen --------------------------------------------------------------------------------

TEST_F(AdjustEntityTest, TheScreenFiltersSearchesAndEditsThroughItsControls) {
  UIAdjustEntityView* v = Open<UIAdjustEntityView>(ViewIds::AdjustEntity);
  ASSERT_NE(v, nullptr);
  const std::vector<std::string> names = Entities();
  ASSERT_EQ(v->rows().size(), names.size());
  // The tabs are, by index: 0 all, 1 without a saved record, 2 modified, 3 deleted. The taps below
  // rely on this order.
  ASSERT_EQ(v->tabs().size(), 4u);
  // An empty missing list means that the binder found each object it looks for in the real
  // template.
  for (auto& t : v->tabs()) EXPECT_EQ(t.GetAlive()->binder().missing(), std::vector<std::string>{});
  for (auto& r : v->rows()) EXPECT_EQ(r.GetAlive()->binder().missing(), std::vector<std::string>{});
  EXPECT_EQ(v->tabs()[2].GetAlive()->desc_txt()->text(), "已修改");
  EXPECT_EQ(v->VisibleNames(), names);
  ASSERT_NE(v->SelectedRow(), nullptr);
  EXPECT_EQ(v->SelectedRow()->EntityName(), names.front());
  EXPECT_EQ(M().CurrentEntity(), names.front());
  EXPECT_EQ(v->monitor_raw()->texture(), v->boxTexture());
  EXPECT_EQ(v->boxTexture()->width(), 512);

  // Typing into the fields: clamped, shown with two decimals, sliders following.
  Type(v->rotate_input(0), "370");
  // Typed angles are clamped to 0 to 360, not wrapped: 370 becomes 360 where WrapDegrees would
  // give 10, and -5 becomes 0, not 355.
  EXPECT_FLOAT_EQ(M().Rotation(0), 360.f);
  EXPECT_EQ(v->rotate_input(0)->text(), "360.00");
  EXPECT_FLOAT_EQ(v->rotate_slider(0)->value(), 1.f);
  Type(v->rotate_input(1), "-5");
  EXPECT_FLOAT_EQ(M().Rotation(1), 0.f);
  Type(v->rotate_input(2), "abc");
  EXPECT_FLOAT_EQ(M().Rotation(2), 0.f);
  Type(v->scale_input(), "3");
  // The scale field stops at 1, so a typed 3 ends there.
  EXPECT_FLOAT_EQ(M().Scale(), 1.f);
  // Hide values wait for the hide adjustment to be on.
  EXPECT_TRUE(v->hide_adjust_block_go()->activeSelf());
  Tap(v->HideButton("enable_hide_adjust_btn"));
  EXPECT_TRUE(M().HasHideAdjust());
  EXPECT_FALSE(v->hide_adjust_block_go()->activeSelf());
  EXPECT_TRUE(v->enable_hide_adjust_flag_go()->activeSelf());
  Type(v->hide_pos_input(0), "0.5");
  EXPECT_FLOAT_EQ(M().HideX(), 0.5f);
  EXPECT_EQ(v->hide_pos_input(0)->text(), "0.50");
  // The slider covers -1 to 1, so an offset of 0.5 sits at (0.5 + 1) / 2 = 0.75 of its length. The
  // hide scale has the same lower end, which is why -7 becomes -1 below.
  EXPECT_FLOAT_EQ(v->hide_pos_slider(0)->value(), 0.75f);
  Type(v->hide_scale_input(), "-7");
  EXPECT_FLOAT_EQ(M().HideScale(), -1.f);

  // Sliders through the pointer: the rotation slider's far right is a full turn.
  {
    auto* r = v->rotate_slider(1)->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(r, nullptr);
    auto c = engine::uitest::CenterOf(v->rotate_slider(1)->gameObject());
    ASSERT_TRUE(c);
    engine::uitest::Tap(*c, [&] { Step(); });
    Step();
    // The tap lands in the middle of the slider, half of 360 degrees. The tolerance of 8 leaves
    // room for where exactly the pointer meets the track.
    EXPECT_NEAR(M().Rotation(1), 180.f, 8.f);
    // Compared with the value actually reached, not with a fixed 180.00, so the field and the
    // manager have to agree wherever the tap landed.
    EXPECT_EQ(v->rotate_input(1)->text(), fmt::format("{:.2f}", M().Rotation(1)));
  }
  // The hide toggles and their marks.
  Tap(v->HideButton("disable_hide_btn"));
  EXPECT_TRUE(M().Excluded());
  EXPECT_TRUE(v->disable_hide_flag_go()->activeSelf());
  Tap(v->HideButton("view_hide_btn"));
  EXPECT_TRUE(M().HideSymbolShown());
  EXPECT_TRUE(preview.state.shown);
  EXPECT_TRUE(v->view_hide_flag_go()->activeSelf());
  Tap(v->HideButton("save_adjust_hide_btn_rect/save_adjust_hide_btn"));
  EXPECT_NE(levels::LevelRepository::GetHideAdjust(names.front()), nullptr);
  Type(v->hide_pos_input(1), "0.3");
  Tap(v->HideButton("reset_adjust_hide_btn_rect/reset_adjust_hide_btn"));
  EXPECT_FLOAT_EQ(M().HideY(), 0.f);  // back to the loaded (no entry when shown)
  // Reset also restores the on/off flag as it was when the entity was shown. It was off then, so
  // the block covers the controls again although an entry has been saved since.
  EXPECT_TRUE(v->hide_adjust_block_go()->activeSelf());
  Tap(v->HideButton("enable_hide_adjust_btn"));
  Tap(v->HideButton("enable_hide_adjust_btn"));  // off again: the values go to 0
  EXPECT_FALSE(M().HasHideAdjust());
  EXPECT_FLOAT_EQ(M().HideX(), 0.f);

  // Dragging the single preview turns the entity; every instance follows.
  {
    auto c = engine::uitest::CenterOf(v->single_monitor_raw()->gameObject());
    ASSERT_TRUE(c);
    const float before = M().Rotation(1);
    engine::uitest::Drag(*c, *c + glm::vec2(60.f, 0.f), 6, [&] { Step(); });
    Step();
    // Only the size of the turn is checked, so neither the drag's direction nor its degrees per
    // pixel is fixed by this test.
    EXPECT_GT(std::abs(M().Rotation(1) - before), 1.f);
    const glm::vec3 single = AdjustEntityMgr::ModelOf(M().SingleInstance())->localEulerAngles();
    const glm::vec3 boxed = AdjustEntityMgr::ModelOf(M().BoxInstance(2))->localEulerAngles();
    EXPECT_NEAR(single.y, boxed.y, 1e-2f);
  }

  // Save marks the row and moves it into the "modified" tab.
  Tap(v->Button("reset_btn"));
  Type(v->rotate_input(2), "15");
  Tap(v->Button("save_btn"));
  EXPECT_TRUE(v->Row(names.front())->Modified());
  Tap(v->tabs()[2].GetAlive()->gameObject());
  EXPECT_EQ(v->filter(), AdjustEntityFilter::Modified);
  EXPECT_TRUE(v->tabs()[2].GetAlive()->select_go()->activeSelf());
  EXPECT_FALSE(v->tabs()[0].GetAlive()->select_go()->activeSelf());
  EXPECT_EQ(v->VisibleNames(), std::vector<std::string>{names.front()});
  Tap(v->tabs()[1].GetAlive()->gameObject());
  // The complement of the modified tab: one entity has a record, so all but one are listed.
  EXPECT_EQ(v->VisibleNames().size(), names.size() - 1);

  // Delete from the list, find it in the deleted tab, restore it from there.
  Tap(v->tabs()[0].GetAlive()->gameObject());
  // This pointer is used again after the deletion and the tab changes, which works because rows
  // are hidden and shown by filter and not rebuilt.
  UIAdjustEntityNode* second = v->Row(names[1]);
  Tap(second->delete_btn());
  EXPECT_EQ(levels::EntityCatalog::GetDeletedEntities(), std::vector<std::string>{names[1]});
  EXPECT_FALSE(second->gameObject()->activeSelf());
  Tap(v->tabs()[3].GetAlive()->gameObject());
  EXPECT_EQ(v->VisibleNames(), std::vector<std::string>{names[1]});
  EXPECT_EQ(second->delete_txt()->text(), "恢复");
  // The same button deletes or restores depending on the entity's state. Restoring takes the row
  // out of the deleted tab at once, which leaves that tab empty.
  Tap(second->delete_btn());
  EXPECT_TRUE(levels::EntityCatalog::GetDeletedEntities().empty());
  EXPECT_TRUE(v->VisibleNames().empty());

  // Search: the whole name first, else the first name containing the text; the row comes to the top.
  Tap(v->tabs()[0].GetAlive()->gameObject());
  const std::string last = names.back();
  // Setting the text is enough: the search runs on each change, without a confirming key.
  v->search_input()->SetText(last);
  EXPECT_EQ(v->SelectedRow()->EntityName(), last);
  // A positive y means the list's content has moved up, bringing the last row into view.
  EXPECT_GT(v->entities_rect()->anchoredPosition().y, 0.f);
  const std::string part = names[names.size() / 2].substr(1, 3);
  v->search_input()->SetText(part);
  // The fragment comes from the middle name, but an earlier name may contain it too, so the
  // expected row is found by walking the sorted list.
  std::string expected;
  for (const std::string& n : names)
    if (n.find(part) != std::string::npos) {
      expected = n;
      break;
    }
  EXPECT_EQ(v->SelectedRow()->EntityName(), expected);
  v->search_input()->SetText("");
  EXPECT_EQ(v->SelectedRow()->EntityName(), names.front());

  // Capture from its button; close returns to the main scene and removes the previews.
  Tap(v->Button("capture_btn"));
  Step(5);
  // Clearing the search selected the first entity again, so the picture carries its name.
  EXPECT_TRUE(std::filesystem::exists(work_ / "ScreenShot" / ("entity_" + names.front() + ".png")));
  Tap(v->Button("close_btn"));
  SettleView(ViewIds::AdjustEntity);
  EXPECT_FALSE(IsOpen(ViewIds::AdjustEntity));
  // Closing the screen also disposes the manager's previews, which would otherwise stay in the
  // scene.
  EXPECT_EQ(M().BoxRoot(), nullptr);
}

TEST_F(AdjustEntityTest, ReopeningShowsTheAllTabAndTheFirstRowAgain) {
  UIAdjustEntityView* v = Open<UIAdjustEntityView>(ViewIds::AdjustEntity);
  ASSERT_NE(v, nullptr);
  Tap(v->tabs()[3].GetAlive()->gameObject());
  // Leaves both a filter and a search text behind that match no visible row, so anything carried
  // over to the next opening would be noticed.
  v->search_input()->SetText("zz");
  mgr().CloseView(ViewIds::AdjustEntity);
  SettleView(ViewIds::AdjustEntity);
  v = Open<UIAdjustEntityView>(ViewIds::AdjustEntity);
  EXPECT_EQ(v->filter(), AdjustEntityFilter::All);
  EXPECT_EQ(v->search_input()->text(), "");
  EXPECT_EQ(v->SelectedRow()->EntityName(), Entities().front());
  // Outside developer mode the tool does not stay open.
  mgr().CloseView(ViewIds::AdjustEntity);
  SettleView(ViewIds::AdjustEntity);
  DeveloperMode::Set(false);
  mgr().OpenView(ViewIds::AdjustEntity, {});
  SettleView(ViewIds::AdjustEntity);
  // The view is given further frames after settling, so a late close or a late reopening is
  // covered by the check.
  Step(2);
  EXPECT_FALSE(IsOpen(ViewIds::AdjustEntity));
}
