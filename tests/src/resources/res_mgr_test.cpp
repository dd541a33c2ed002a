/*
 * Fills the public lists of a ResMgr by hand or from temporary folders, then checks how lookups
 * load, cache, release and refuse resources. An entry's position in its list is its enumeration
 * value, which ties the index lookups to the order files, the folder sync and the generated header
 * text. The fixture starts an engine, adds the catalogue as a component and points it at an assets
 * folder of its own; tests that need another engine lifetime, or no catalogue object, stand
 * outside it. The live instance, the component registry and the installed ports are reached
 * through static calls, so a test that changes them has to mind what it leaves behind.
 */
#include <set>
// The resource catalogue: lookups by enumeration and by name, badges, enumeration text, sync.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BuildPaths.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "src/core/Singleton.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/AudioName/SOUND_BEGIN_DRAG.h"
#include "src/core/res/names/AudioName/SOUND_BOX_DOWN.h"
#include "src/core/res/names/AudioName/SOUND_BOX_OPEN.h"
#include "src/core/res/names/AudioName/SOUND_WIN.h"
#include "src/core/res/names/PrefabName/AN_BOTTOM_PROP1.h"
#include "src/core/res/names/PrefabName/AN_BOTTOM_PROP1_1.h"
#include "src/core/res/names/PrefabName/BGWALL.h"
#include "src/core/res/names/PrefabName/UI_EDITOR_SELECT_MAP_REF_NODE.h"
#include "src/core/res/names/PrefabName/UI_MAIN.h"
#include "src/core/res/names/SpriteName/SWITCH_BOX_TIME_BG.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_10.h"
#include "src/core/res/names/TextureName/COLLECTACTIVITY.h"
#include "src/core/res/names/TextureName/CUPRACEBG.h"
#include "src/core/res/names/TextureName/GAMEBG.h"
#include "src/core/res/names/TextureName/UIGOLDNAME.h"
#include "tests/src/resources/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// These values are list positions, with None at -1 just before the first entry. A name inserted in
// the middle of a list moves the ones after it, and these samples then stop the build.
static_assert(static_cast<int>(PrefabNames::None) == -1 && static_cast<int>(PrefabNames::BGWALL) == 0);
static_assert(static_cast<int>(PrefabNames::UI_MAIN) == 174 &&
              static_cast<int>(PrefabNames::UI_EDITOR_SELECT_MAP_REF_NODE) == 284);
static_assert(static_cast<int>(AudioNames::SOUND_WIN) == 46 && static_cast<int>(SpriteNames::SWITCH_BOX_TIME_BG) == 100);
static_assert(static_cast<int>(TextureNames::UIGOLDNAME) == 40 && static_cast<int>(TextureNames::GAMEBG) == 4);

// Writes an image of a single colour, making its folders first. Tests give each image its own size
// or colour and so can tell which file a lookup loaded.
void WritePng(const fs::path& file, int w, int h, engine::Color32 c) {
  fs::create_directories(file.parent_path());
  std::vector<engine::Color32> px(static_cast<size_t>(w * h), c);
  auto png = engine::EncodePng(w, h, px);
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before a lookup opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// The smallest template these tests load: its "class" names a component that the root node itself
// carries.
constexpr const char* kTinyTemplate = R"({"format":1,"class":"Transform","root":{"name":"T","components":[{"class":"Transform"}]}})";

class ResMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* go = engine::GameObject::Create("ResMgr");
    LogCapture quiet;  // Awake finds no catalogue in the empty assets folder
    mgr = go->AddComponent<ResMgr>();
    // Set only after AddComponent, since Awake has run by then; the tests fill the lists
    // themselves instead of loading a catalogue file.
    mgr->SetAssetsDir(assets.path);
    // A game object already has its transform, so the factory hands that one out instead of adding
    // a component.
    ComponentRegistry::Instance().RegisterFactory("Transform", [](engine::GameObject& g) { return &g.transform(); });
  }
  // An entry without a source is listed by name only: it yields no asset but still takes up its
  // position, so the entries after it keep their numbers.
  template <class Info>
  static Info Entry(std::string name, std::string source = {}) {
    Info e;
    e.Name = std::move(name);
    e.Source = std::move(source);
    return e;
  }

  // Declared first, hence built before the assets folder and destroyed after it: SetUp needs a
  // running engine to create objects in.
  engine::testing::Harness harness{engine::testing::HarnessOptions{.storeFile = ""}};
  res_test::ScopedAssetsDir assets;
  // Belongs to its game object and not to the fixture. A test that destroys that object must not
  // use this pointer again until it is reassigned.
  ResMgr* mgr = nullptr;
};

TEST_F(ResMgrTest, AwakeSetsInstance) {
  EXPECT_EQ(ResMgr::InstanceIfAlive(), mgr);
}

// The catalogue a scene builder adds is adopted as the instance; a destroyed one is never handed
// out, not even in the frame of its destruction, and the reset registry forgets it.
TEST_F(ResMgrTest, TheAdoptedInstanceIsNeverADestroyedOne) {
  ResMgr* second = nullptr;
  {
    LogCapture quiet;
    second = engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  }
  // The newer component takes the slot although the first one is still alive.
  EXPECT_EQ(ResMgr::InstanceIfAlive(), second);
  engine::GameObject::Destroy(mgr->gameObject());  // not the instance: the slot keeps the newer one
  harness.Step();
  EXPECT_EQ(ResMgr::InstanceIfAlive(), second);
  engine::GameObject::Destroy(second->gameObject());
  EXPECT_EQ(ResMgr::InstanceIfAlive(), nullptr);
  // Destroy marks the object, and the step ends the frame; the slot has to read as none on both
  // sides of that.
  harness.Step();
  EXPECT_EQ(ResMgr::InstanceIfAlive(), nullptr);
  {
    LogCapture quiet;
    mgr = engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  }
  EXPECT_EQ(ResMgr::InstanceIfAlive(), mgr);
  // The component is still alive here, so the null that follows comes from the cleared registry
  // and not from a destroyed object.
  GameContext::Current().Clear();
  EXPECT_EQ(ResMgr::InstanceIfAlive(), nullptr);
}

// A catalogue left over from an engine that is gone reads as none.
TEST(ResMgrEngines, AnInstanceOfAFinishedEngineIsNone) {
  {
    // Made by hand in a block, without the fixture, because the engine has to end in the middle of
    // the test.
    engine::testing::Harness h{engine::testing::HarnessOptions{.storeFile = ""}};
    LogCapture quiet;
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    ASSERT_NE(ResMgr::InstanceIfAlive(), nullptr);
  }
  EXPECT_EQ(ResMgr::InstanceIfAlive(), nullptr);
  // A new engine running must not make the pointer from the old one look valid again.
  engine::testing::Harness next{engine::testing::HarnessOptions{.storeFile = ""}};
  EXPECT_EQ(ResMgr::InstanceIfAlive(), nullptr);
}

TEST_F(ResMgrTest, IndexLookupsEdgeCases) {
  assets.Write("templates/bgwall.json", kTinyTemplate);
  WritePng(assets.path / "sprites/ui_icon_head_1.png", 4, 4, engine::Color32(255, 0, 0, 255));
  WritePng(assets.path / "textures/collectactivity.png", 8, 2, engine::Color32(0, 255, 0, 255));
  assets.Write("audio/sound_begin_drag.wav", res_test::SilentWav(0.25f));
  // Two entries cover the edges of the range: 0 loads, 1 has no source, and 2 equals the length
  // and is already outside, as is any negative value.
  mgr->AllPrefabs = {Entry<ResInfo<PrefabTemplate>>("bgwall", "templates/bgwall.json"),
                     Entry<ResInfo<PrefabTemplate>>("an_bottom_prop1")};
  mgr->AllSprites = {Entry<ResInfo<engine::Sprite>>("ui_icon_head_1", "sprites/ui_icon_head_1.png")};
  mgr->AllTextures = {Entry<ResInfo<engine::Texture2D>>("collectactivity", "textures/collectactivity.png")};
  mgr->AllAudios = {Entry<ResInfo<engine::AudioClip>>("sound_begin_drag", "audio/sound_begin_drag.wav"),
                    Entry<ResInfo<engine::AudioClip>>("sound_box_down", "audio/missing.wav")};

  ASSERT_TRUE(mgr->GetPrefab(PrefabNames::BGWALL));
  EXPECT_EQ(mgr->GetPrefab(PrefabNames::BGWALL)->rootClass(), "Transform");
  EXPECT_EQ(mgr->GetPrefab(PrefabNames::BGWALL), mgr->GetPrefab(PrefabNames::BGWALL));  // loaded once
  EXPECT_FALSE(mgr->GetPrefab(PrefabNames::AN_BOTTOM_PROP1));                           // listed by name only
  EXPECT_FALSE(mgr->GetPrefab(PrefabNames::None));
  EXPECT_FALSE(mgr->GetPrefab(PrefabNames::AN_BOTTOM_PROP1_1));  // == list length
  EXPECT_FALSE(mgr->GetPrefab(static_cast<PrefabName>(-7)));

  auto sprite = mgr->GetSprite(SpriteNames::UI_ICON_HEAD_1);
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect().width, 4.f);
  EXPECT_EQ(sprite->name, "ui_icon_head_1");
  EXPECT_FALSE(mgr->GetSprite(SpriteNames::None));
  // Only one sprite is listed, so any value above 0 is out of range and gives null instead of
  // reading past the list.
  EXPECT_FALSE(mgr->GetSprite(SpriteNames::UI_ICON_HEAD_10));

  auto tex = mgr->GetTexture(TextureNames::COLLECTACTIVITY);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 8);
  EXPECT_FALSE(mgr->GetTexture(TextureNames::None));
  EXPECT_FALSE(mgr->GetTexture(TextureNames::CUPRACEBG));

  ASSERT_TRUE(mgr->GetAudio(AudioNames::SOUND_BEGIN_DRAG));
  EXPECT_EQ(mgr->GetAudio(AudioNames::SOUND_BEGIN_DRAG)->name(), "sound_begin_drag");
  // Captured from here on, so that the message checked below can only come from the sound lookups
  // that follow.
  LogCapture logs;
  EXPECT_FALSE(mgr->GetAudio(AudioNames::SOUND_BOX_DOWN));  // file missing: logged once, then name only
  EXPECT_TRUE(logs.Contains("cannot load sound_box_down"));
  EXPECT_FALSE(mgr->GetAudio(AudioNames::None));
  EXPECT_FALSE(mgr->GetAudio(AudioNames::SOUND_BOX_OPEN));
}

// Art that only the catalogue still holds is let go and loads again on its next lookup; art that
// something shows stays the same object.
TEST_F(ResMgrTest, UnusedArtIsReleasedAndLoadsAgainWhileHeldArtStays) {
  WritePng(assets.path / "sprites/ui_icon_head_1.png", 4, 4, engine::Color32(255, 0, 0, 255));
  WritePng(assets.path / "sprites/ui_icon_head_2.png", 2, 2, engine::Color32(0, 0, 255, 255));
  WritePng(assets.path / "textures/collectactivity.png", 8, 2, engine::Color32(0, 255, 0, 255));
  mgr->AllSprites = {Entry<ResInfo<engine::Sprite>>("ui_icon_head_1", "sprites/ui_icon_head_1.png"),
                     Entry<ResInfo<engine::Sprite>>("ui_icon_head_2", "sprites/ui_icon_head_2.png")};
  mgr->AllTextures = {Entry<ResInfo<engine::Texture2D>>("collectactivity", "textures/collectactivity.png")};
  mgr->AllPrefabs = {Entry<ResInfo<PrefabTemplate>>("bgwall", "templates/bgwall.json")};
  assets.Write("templates/bgwall.json", kTinyTemplate);

  // The shared pointer stands for something on screen. The three below are weak, so once each
  // lookup's temporary result is gone only the catalogue keeps those objects alive.
  std::shared_ptr<engine::Sprite> shown = mgr->GetSprite(SpriteNames::UI_ICON_HEAD_1);
  std::weak_ptr<engine::Sprite> boot = mgr->GetSpriteByName("ui_icon_head_2");
  std::weak_ptr<engine::Texture2D> backdrop = mgr->GetTexture(TextureNames::COLLECTACTIVITY);
  std::weak_ptr<PrefabTemplate> tpl = mgr->GetPrefab(PrefabNames::BGWALL);
  ASSERT_TRUE(shown && !boot.expired() && !backdrop.expired() && !tpl.expired());

  // Counts the second sprite and the backdrop. The first sprite is held outside and the template
  // is not considered, though nobody but the catalogue holds it.
  EXPECT_EQ(mgr->ReleaseUnusedArt(), 2);
  EXPECT_TRUE(boot.expired());
  EXPECT_TRUE(backdrop.expired());
  EXPECT_FALSE(tpl.expired()) << "templates are not art";
  EXPECT_EQ(mgr->GetSprite(SpriteNames::UI_ICON_HEAD_1), shown);
  EXPECT_EQ(mgr->ReleaseUnusedArt(), 0) << "nothing more to let go";

  auto again = mgr->GetSpriteByName("ui_icon_head_2");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->rect().width, 2.f);
  auto tex = mgr->GetTexture(TextureNames::COLLECTACTIVITY);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->GetPixel32(0, 0), engine::Color32(0, 255, 0, 255));
}

// A scene switch begins a round of template lookups: once released, the templates no lookup asked
// for since go, the ones asked for stay, one a caller holds lives on, and a later lookup parses its
// file again.
TEST_F(ResMgrTest, TemplatesNotAskedForSinceTheRoundBeganGoAndParseAgain) {
  for (const char* file : {"templates/bgwall.json", "templates/apple.json", "templates/pear.json", "templates/plum.json"})
    assets.Write(file, kTinyTemplate);
  using P = ResInfo<PrefabTemplate>;
  mgr->AllPrefabs = {Entry<P>("bgwall", "templates/bgwall.json")};
  mgr->AllEntityPrefabs = {Entry<P>("apple", "templates/apple.json"), Entry<P>("pear", "templates/pear.json"),
                           Entry<P>("plum", "templates/plum.json")};
  // Wall, apple and plum are asked for before the round begins; pear is left out so that its first
  // lookup falls inside the round.
  std::weak_ptr<PrefabTemplate> wall = mgr->GetPrefab(PrefabNames::BGWALL);
  std::weak_ptr<PrefabTemplate> apple = mgr->GetEntityPrefab("apple");
  std::shared_ptr<PrefabTemplate> held = mgr->GetEntityPrefab("plum");
  ASSERT_TRUE(!wall.expired() && !apple.expired() && held);

  const uint32_t round = mgr->BeginTemplateRound();
  // This lookup is what saves apple: it returns the object already loaded and counts as a use in
  // the new round.
  EXPECT_EQ(mgr->GetEntityPrefab("apple"), apple.lock());
  std::weak_ptr<PrefabTemplate> pear = mgr->GetEntityPrefab("pear");
  // Wall and plum make 2. Plum counts although the caller still holds it, because the catalogue
  // lets go of its own reference either way.
  EXPECT_EQ(mgr->ReleaseTemplatesBefore(round), 2);
  EXPECT_TRUE(wall.expired());
  EXPECT_FALSE(apple.expired());
  EXPECT_FALSE(pear.expired());
  EXPECT_EQ(mgr->ReleaseTemplatesBefore(round), 0) << "nothing more to let go";
  // Every template was last used before round + 1, so taking that number at face value would drop
  // them all; a round that was never begun releases nothing.
  EXPECT_EQ(mgr->ReleaseTemplatesBefore(round + 1), 0) << "a round not begun";
  EXPECT_FALSE(apple.expired());

  EXPECT_EQ(held->name(), "plum");
  auto again = mgr->GetEntityPrefab("plum");
  ASSERT_TRUE(again);
  // The old object still occupies its address through held, so different pointers really mean a
  // second parse and not a reused address.
  EXPECT_NE(again, held) << "parsed again from its file";
  ASSERT_TRUE(mgr->GetPrefab(PrefabNames::BGWALL));
  EXPECT_EQ(mgr->GetPrefab(PrefabNames::BGWALL)->rootClass(), "Transform");
}

TEST_F(ResMgrTest, NameLookupsFirstEntryWinsAndEntityNameRules) {
  WritePng(assets.path / "a.png", 2, 2, engine::Color32(1, 0, 0, 255));
  WritePng(assets.path / "b.png", 3, 3, engine::Color32(2, 0, 0, 255));
  using S = ResInfo<engine::Sprite>;
  // The two images differ in width, 2 against 3, so the width of the result tells which of the
  // duplicate names was taken.
  mgr->AllEntitySprites = {Entry<S>("apple", "a.png"), Entry<S>("apple", "b.png"), Entry<S>("?", "a.png"),
                           Entry<S>("!gift", "a.png")};
  // The larger image comes first here, the other way round from the apples, so it is position that
  // decides and not size.
  mgr->AllEditorSprites = {Entry<S>("tool", "b.png"), Entry<S>("tool", "a.png")};
  assets.Write("click1.wav", res_test::SilentWav(0.25f));
  assets.Write("click2.wav", res_test::SilentWav(0.5f));
  mgr->AllAudios = {Entry<ResInfo<engine::AudioClip>>("click", "click1.wav"), Entry<ResInfo<engine::AudioClip>>("click", "click2.wav")};
  mgr->AllBoxTexutre = {Entry<ResInfo<engine::Texture2D>>("box", "b.png"), Entry<ResInfo<engine::Texture2D>>("box", "a.png")};
  mgr->AllEntityPrefabs = {Entry<ResInfo<PrefabTemplate>>("apple")};

  EXPECT_EQ(mgr->GetEntitySprite("apple")->rect().width, 2.f);
  EXPECT_FALSE(mgr->GetEntitySprite("?"));      // never searched, though an entry has that name
  EXPECT_FALSE(mgr->GetEntitySprite("!gift"));  // likewise for names starting with "!"
  EXPECT_FALSE(mgr->GetEntitySprite("Apple"));  // exact, case-sensitive
  EXPECT_FALSE(mgr->GetEntitySprite(""));
  EXPECT_EQ(mgr->GetEditorSprite("tool")->rect().width, 3.f);
  EXPECT_NEAR(mgr->GetAudioByName("click")->length(), 0.25f, 0.01f);
  EXPECT_EQ(mgr->GetBoxTexture("box")->width(), 3);
  EXPECT_FALSE(mgr->GetBoxTexture("none"));
  EXPECT_FALSE(mgr->GetEntityPrefab("apple"));  // listed without an asset
  EXPECT_FALSE(mgr->GetEntityPrefab("pear"));
}

TEST_F(ResMgrTest, RandomBadge) {
  // Entries made by hand get no flag from a sync, so it is worked out here from the name prefix,
  // which the random choice must leave out.
  auto badge = [](std::string name) {
    BadgeInfo b;
    b.Name = name;
    b.IsFlagBadge = name.rfind("ui_icon_flag_badge", 0) == 0;
    return b;
  };
  mgr->AllBadges = {badge("ui_icon_flag_badge_1"), badge("ui_icon_flag_badge_2")};
  EXPECT_EQ(mgr->GetRandomBadge(), nullptr);  // flag badges only
  mgr->AllBadges.push_back(badge("ui_icon_badge_1"));
  // Even an empty set of candidates is remembered, so the badge added after the first call is not
  // picked up.
  EXPECT_EQ(mgr->GetRandomBadge(), nullptr);  // the candidates were fixed at the first call

  // A new object is needed because the candidates of mgr are already fixed as none.
  ResMgr fresh;
  fresh.AllBadges = {badge("ui_icon_badge_1"), badge("ui_icon_flag_badge_1"), badge("ui_icon_badge_2")};
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) seen.insert(fresh.GetRandomBadge()->Name);
  fresh.AllBadges.push_back(badge("ui_icon_badge_3"));
  // With two equally likely badges, 120 draws miss one of them with a chance of 2 in 2^120, so the
  // comparison is stable. The third badge arrived after the first draw and must not appear.
  for (int i = 0; i < 60; ++i) seen.insert(fresh.GetRandomBadge()->Name);
  EXPECT_EQ(seen, (std::set<std::string>{"ui_icon_badge_1", "ui_icon_badge_2"}));
}

TEST(ResMgrNames, EnumNamesAndReferences) {
  EXPECT_EQ(ResMgr::ToEnumMemberName("gift red"), "GIFT_RED");
  EXPECT_EQ(ResMgr::ToEnumMemberName("ui_Main 2"), "UI_MAIN_2");
  EXPECT_EQ(ResMgr::ToEnumReference("ui main", 1), "PrefabName.UI_MAIN");
  EXPECT_EQ(ResMgr::ToEnumReference("x", 4), "TextureName.X");
  // Valid kinds run from 1 for prefabs to 4 for textures; these are the values just outside on
  // both sides. The result is empty and the log names the kind.
  for (int kind : {0, 5}) {
    LogCapture logs;
    EXPECT_EQ(ResMgr::ToEnumReference("x", kind), "");
    EXPECT_TRUE(logs.Contains("转换资源枚举失败, 非法类型 " + std::to_string(kind)));
  }
}

TEST_F(ResMgrTest, ReplaceResNamesOnlyQuoted) {
  mgr->AllPrefabs = {Entry<ResInfo<PrefabTemplate>>("ui_main")};
  mgr->AllAudios = {Entry<ResInfo<engine::AudioClip>>("sound_win")};
  // The quotes are what marks a name for replacement, and they go with it; the bare ui_main stays.
  // The list that holds the name decides the enumeration: AllPrefabs gives PrefabName, AllAudios
  // gives AudioName.
  EXPECT_EQ(mgr->ReplaceResNames(R"(Open("ui_main"); ui_main; Play("sound_win");)"),
            R"(Open(PrefabName.UI_MAIN); ui_main; Play(AudioName.SOUND_WIN);)");
}

TEST_F(ResMgrTest, GeneratedEnumerationsMatchTheCatalogueLists) {
  const fs::path src = GAME_SOURCE_DIR;
  // Only names are filled in, in the order of the file, because the header text depends on nothing
  // else.
  auto fill = [&](auto& list, const char* dir) {
    for (const auto& n : ResMgr::ReadOrderFile(src / "assets" / dir / "catalogue.txt")) {
      list.emplace_back();
      list.back().Name = n;
    }
  };
  fill(mgr->AllPrefabs, "templates");
  fill(mgr->AllAudios, "audio");
  fill(mgr->AllSprites, "sprites");
  fill(mgr->AllTextures, "textures");
  // An unreadable order file would leave its list empty or short; these floors point at the list
  // before the long text comparison fails.
  ASSERT_GE(mgr->AllPrefabs.size(), 288u);
  ASSERT_GE(mgr->AllAudios.size(), 47u);
  ASSERT_GE(mgr->AllSprites.size(), 151u);
  ASSERT_GE(mgr->AllTextures.size(), 41u);
  // Opened as binary so that line endings are compared as they are stored.
  std::ifstream in(src / "src/core/res/ResName.h", std::ios::binary);
  std::stringstream header;
  header << in.rdbuf();
  EXPECT_EQ(mgr->BuildResNameText(), header.str()) << "run asset_packer --write-enums";

  // An empty name is skipped with a log line, keeping the others.
  mgr->AllTextures[1].Name.clear();
  LogCapture logs;
  EXPECT_EQ(mgr->BuildResNameText().find("\tCUPRACEBG,"), std::string::npos);
  EXPECT_TRUE(logs.Contains("ResRef._collectResNum failed, name is empty"));
}

TEST(ResMgrSync, MissingFoldersLeaveTheListEmpty) {
  res_test::TempDir root;
  // Starts with three blank entries to show that a sync rebuilds the list: with no folder to read,
  // none of them is left.
  std::vector<ResInfo<engine::Sprite>> list(3);
  LogCapture logs;
  ResMgr::SyncList(list, {{"sprites/icons", nullptr}, {"sprites/editor", nullptr}}, {}, {".png"}, root.path);
  EXPECT_TRUE(list.empty());
  // Each missing folder is logged by itself, so the first does not stop the second from being
  // tried. The assertion also guards the index below.
  ASSERT_EQ(logs.Size(), 2u);
  EXPECT_EQ(logs.Texts()[0], "资源根目录sprites/icons不存在");
}

TEST(ResMgrSync, OrderFileFixesPositionsAndValidatorAnswers) {
  res_test::TempDir root;
  // One name appears with two further endings: a.png counts, while a.png.meta and x.txt do not
  // match the accepted extension.
  for (const char* f : {"icons/b.png", "icons/a.png", "icons/c.png", "icons/a.png.meta", "icons/x.txt", "tools/t.png", "tools/u.png"})
    root.Write(f, "x");
  std::vector<ResInfo<engine::Sprite>> list;
  // The answer decides per name: false leaves the file out altogether, and no answer keeps the
  // name without its source.
  ResValidator tools = [](const std::string& n) -> std::optional<bool> {
    if (n == "u") return false;
    return std::nullopt;
  };
  ResMgr::SyncList(list, {{"icons", nullptr}, {"tools", tools}}, {"c", "zz", "a"}, {".png"}, root.path);
  std::vector<std::string> names, sources;
  for (auto& e : list) names.push_back(e.Name), sources.push_back(e.Source);
  // The order file comes first, and zz keeps its position though no such file exists, so a stays
  // at 2. The files it does not mention follow: b from the icons, then t from the tools, while u
  // was refused.
  EXPECT_EQ(names, (std::vector<std::string>{"c", "zz", "a", "b", "t"}));
  EXPECT_EQ(sources, (std::vector<std::string>{"icons/c.png", "", "icons/a.png", "icons/b.png", ""}));
}

TEST_F(ResMgrTest, CatalogueFileRoundTrip) {
  mgr->AllPrefabs = {Entry<ResInfo<PrefabTemplate>>("bgwall", "templates/bgwall.json")};
  BadgeInfo b;
  b.Name = "ui_icon_flag_badge_1";
  b.Source = "sprites/badges/ui_icon_flag_badge_1.png";
  b.IsFlagBadge = true;
  mgr->AllBadges = {b};
  mgr->LanguageFonts = {"DejaVuSans"};
  // What one catalogue writes, a second and separate one reads, so nothing can pass merely by
  // still being in memory.
  assets.Write("catalogue.json", mgr->CatalogueJson().dump());
  ResMgr other;
  ASSERT_TRUE(other.LoadCatalogue(assets.path));
  ASSERT_EQ(other.AllPrefabs.size(), 1u);
  EXPECT_EQ(other.AllPrefabs[0].Source, "templates/bgwall.json");
  ASSERT_EQ(other.AllBadges.size(), 1u);
  EXPECT_TRUE(other.AllBadges[0].IsFlagBadge);
  EXPECT_EQ(other.LanguageFonts, std::vector<std::string>{"DejaVuSans"});
  assets.Write("catalogue.json", "{broken");
  LogCapture logs;
  EXPECT_FALSE(other.LoadCatalogue(assets.path));
  EXPECT_TRUE(logs.Contains("catalogue"));
}

}  // namespace

namespace {

TEST_F(ResMgrTest, SyncAllFullAndRelease) {
  res_test::TempDir src;
  src.Write("templates/catalogue.txt", "ui_main\nui_level_editor\n");
  src.Write("templates/ui_main.json", "{}");
  src.Write("templates/editor/ui_level_editor.json", "{}");
  src.Write("templates/entities/apple.json", "{}");
  src.Write("sprites/catalogue.txt", "ui_icon_head_1\n");
  // The sync goes by file names, so the content does not have to be a real image.
  src.Write("sprites/ui_icon_head_1.png", "x");
  src.Write("sprites/editor/tool_icon.png", "x");
  src.Write("sprites/entities/apple.png", "x");
  src.Write("sprites/badges/ui_icon_flag_badge_1.png", "x");
  src.Write("sprites/badges/ui_icon_badge_1.png", "x");
  // The sync reads from the first path and writes the enumeration header to the second; both lie
  // in the temporary folder, so the repository stays untouched.
  mgr->sourceDir = src.path;
  mgr->resNameFile = src.path / "ResName.h";
  mgr->AllEntityPrefabs = {Entry<ResInfo<PrefabTemplate>>("kept")};
  // Stands in for the source of goods names and records each level it is asked about, so the test
  // can check the question as well as its effect.
  struct AskedLevels : GoodsNameSource {
    std::vector<int> levels;
    std::vector<std::string> GoodsNamesFrom(int level) override {
      levels.push_back(level);
      return {"apple"};
    }
  } goods;
  // Only the address is handed over, and the object lives no longer than this test, which is why
  // the last line takes it out again.
  Port<GoodsNameSource>::Install(&goods);
  const std::vector<int>& askedLevels = goods.levels;

  LogCapture logs;  // audio and textures folders are missing
  mgr->SyncAllFull();
  ASSERT_EQ(mgr->AllPrefabs.size(), 2u);
  EXPECT_EQ(mgr->AllPrefabs[1].Source, "templates/editor/ui_level_editor.json");
  EXPECT_EQ(mgr->AllEditorSprites.size(), 1u);
  EXPECT_EQ(mgr->AllEntitySprites.size(), 1u);
  // The full sync leaves the entry that was there at the front of the list, although the folder
  // holds an apple template.
  EXPECT_EQ(mgr->AllEntityPrefabs[0].Name, "kept");
  ASSERT_EQ(mgr->AllBadges.size(), 2u);
  EXPECT_FALSE(mgr->AllBadges[0].IsFlagBadge);  // ui_icon_badge_1 sorts first
  EXPECT_TRUE(mgr->AllBadges[1].IsFlagBadge);
  EXPECT_TRUE(logs.Contains("资源根目录audio不存在"));
  // A missing file and an empty one both give EOF here, so this shows that the header was written
  // with some content.
  EXPECT_NE(std::ifstream(src.path / "ResName.h").peek(), EOF);

  mgr->SyncForRelease();
  // The release sync asks for the goods names exactly once, and from level 1 on.
  EXPECT_EQ(askedLevels, std::vector<int>{1});
  ASSERT_EQ(mgr->AllPrefabs.size(), 2u);
  EXPECT_EQ(mgr->AllPrefabs[1].Name, "ui_level_editor");  // the tools keep their numbers ...
  EXPECT_EQ(mgr->AllPrefabs[1].Source, "");                 // ... without their assets
  EXPECT_TRUE(mgr->AllEditorSprites.empty());
  EXPECT_TRUE(mgr->AllEntitySprites.empty());
  EXPECT_FALSE(mgr->goodsNameList().has_value());
  // Without this, later code that asks the port would call an object that has gone out of scope.
  Port<GoodsNameSource>::Install(nullptr);
}

}  // namespace

namespace {

TEST_F(ResMgrTest, ReportsEntityTemplatesWithoutAMesh) {
  // The setter gives the component a mesh only when "cube" is true. A template can therefore carry
  // a MeshFilter with no mesh in it, which is the case the report has to catch.
  ComponentRegistry::Instance().Register<engine::MeshFilter>("MeshFilter").Setter(
      "cube", [](engine::MeshFilter& mf, const nlohmann::json& j) {
        if (j.get<bool>()) mf.SetMesh(engine::Mesh::Cube());
        return true;
      });
  // The mesh sits on an inactive child, so the search has to go below the root and include
  // inactive objects, or apple would be reported by mistake.
  assets.Write("templates/entities/apple.json",
               R"({"class":"Transform","root":{"name":"apple","components":[{"class":"Transform"}],
                   "children":[{"name":"model","active":false,"components":[{"class":"MeshFilter","fields":{"cube":true}}]}]}})");
  assets.Write("templates/entities/pear.json",
               R"({"class":"Transform","root":{"name":"pear","components":[{"class":"Transform"},{"class":"MeshFilter"}]}})");
  // Pear is listed twice, once with a template that has no mesh and once without a source, and
  // must be reported once. Plum has no source at all and counts as invalid too.
  mgr->AllEntityPrefabs = {Entry<ResInfo<PrefabTemplate>>("apple", "templates/entities/apple.json"),
                           Entry<ResInfo<PrefabTemplate>>("pear", "templates/entities/pear.json"),
                           Entry<ResInfo<PrefabTemplate>>("pear"), Entry<ResInfo<PrefabTemplate>>("plum")};
  const auto report = assets.path / "invalid_prefab_report.txt";
  EXPECT_EQ(mgr->ReportInvalidEntityPrefabs(report), (std::vector<std::string>{"pear", "plum"}));
  std::ifstream in(report);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), "pear\nplum\n");
}

}  // namespace

TEST_F(ResMgrTest, CatalogueIdsFormatAsTheirNames) {
  // The name comes from the list and not from the compiled enumeration: value 0 is BGWALL in the
  // code, but prints as UI_MAIN because this list begins with ui_main.
  mgr->AllPrefabs = {Entry<ResInfo<PrefabTemplate>>("ui_main")};
  mgr->AllAudios = {Entry<ResInfo<engine::AudioClip>>("sound_game_bg")};
  EXPECT_EQ(engine::FormatComposite("{0}", {PrefabNames::None}), "None");
  EXPECT_EQ(engine::FormatComposite("{0}", {static_cast<PrefabName>(0)}), "UI_MAIN");
  EXPECT_EQ(engine::FormatComposite("{0}", {static_cast<AudioName>(0)}), "SOUND_GAME_BG");
  EXPECT_EQ(engine::FormatComposite("{0}", {static_cast<PrefabName>(7)}), "7");  // no entry names it
}
