// Render data without GL: command sorting and batching, materials, textures and PNG/JPG, meshes,
// sprites and sorting layers.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

struct Cmd {
  RenderBucket bucket;
  int queue;
  float distance;
  int layer;
  int order;
  Material* mat;
  const char* tag;
};

std::vector<std::string> SortedTags(const std::vector<Cmd>& in) {
  std::vector<RenderCommand> cmds;
  std::vector<const char*> tags;
  for (size_t i = 0; i < in.size(); ++i) {
    RenderCommand c;
    c.bucket = in[i].bucket;
    c.queue = in[i].queue;
    c.distance = in[i].distance;
    c.sortingLayerValue = in[i].layer;
    c.sortingOrder = in[i].order;
    c.material = in[i].mat;
    c.sequence = uint32_t(i);
    c.firstVertex = uint32_t(i);  // identifies the command after sorting
    cmds.push_back(c);
    tags.push_back(in[i].tag);
  }
  SortRenderCommands(cmds);
  std::vector<std::string> out;
  for (auto& c : cmds) out.push_back(tags[c.firstVertex]);
  return out;
}

}  // namespace

TEST(RenderSort, BucketsThenTheirOwnRules) {
  Material a(BuiltinShaders::UnlitColor), b(BuiltinShaders::UnlitColor);
  using B = RenderBucket;
  // Submitted in a scrambled order.
  std::vector<Cmd> in = {
      {B::Sorted2D, 3000, 1.f, 1, 0, &a, "sprite L1 o0"},
      {B::Transparent, 3000, 5.f, 0, 0, &a, "trans near"},
      {B::Opaque, 2000, 9.f, 0, 0, &a, "opaque far"},
      {B::Sorted2D, 3000, 9.f, 0, 7, &a, "sprite L0 o7"},
      {B::Transparent, 3000, 20.f, 0, 0, &a, "trans far"},
      {B::Opaque, 2000, 1.f, 0, 0, &a, "opaque near"},
      {B::Transparent, 2600, 1.f, 0, 0, &a, "trans queue 2600"},
      {B::Opaque, 1000, 50.f, 0, 0, &b, "background"},
      {B::Sorted2D, 3000, 0.f, 1, 0, &a, "sprite L1 o0 second"},
      {B::Sorted2D, 3000, 0.f, 0, -3, &a, "sprite L0 o-3"},
  };
  std::vector<std::string> expected = {
      "background",                                    // opaque, lower queue first
      "opaque near", "opaque far",                     // same material: front to back
      "trans queue 2600", "trans far", "trans near",   // queue, then back to front
      "sprite L0 o-3", "sprite L0 o7", "sprite L1 o0", "sprite L1 o0 second",  // layer, order, submission
  };
  EXPECT_EQ(SortedTags(in), expected);
}

TEST(RenderSort, OpaqueGroupsMaterialsWithinAQueueAndSpritesStayStable) {
  Material a(BuiltinShaders::UnlitColor), b(BuiltinShaders::UnlitColor);
  a.SetColor(Color::red());
  b.SetColor(Color::green());
  using B = RenderBucket;
  auto tags = SortedTags({{B::Opaque, 2000, 1.f, 0, 0, &b, "b1"},
                          {B::Opaque, 2000, 2.f, 0, 0, &a, "a2"},
                          {B::Opaque, 2000, 3.f, 0, 0, &b, "b3"},
                          {B::Opaque, 2000, 0.5f, 0, 0, &a, "a0"}});
  // Materials are grouped (in no promised order), each group front to back.
  std::vector<std::string> aFirst{"a0", "a2", "b1", "b3"}, bFirst{"b1", "b3", "a0", "a2"};
  EXPECT_TRUE(tags == aFirst || tags == bFirst) << tags[0] << tags[1] << tags[2] << tags[3];

  // Equal layer and order keep submission order whatever their distance.
  auto sprites = SortedTags({{B::Sorted2D, 3000, 9.f, 0, 0, &a, "s0"},
                             {B::Sorted2D, 3000, 1.f, 0, 0, &b, "s1"},
                             {B::Sorted2D, 3000, 5.f, 0, 0, &a, "s2"}});
  EXPECT_EQ(sprites, (std::vector<std::string>{"s0", "s1", "s2"}));
}

TEST(RenderSort, KeptOrderGivesWhatASortGivesAsTheListChanges) {
  Material a(BuiltinShaders::UnlitColor), b(BuiltinShaders::UnlitColor);
  b.SetColor(Color::green());
  using B = RenderBucket;
  std::vector<Cmd> in = {{B::Sorted2D, 3000, 1.f, 1, 0, &a, "s1"},      {B::Transparent, 3000, 5.f, 0, 0, &a, "t5"},
                         {B::Opaque, 2000, 9.f, 0, 0, &b, "o9"},        {B::Sorted2D, 3000, 9.f, 0, 7, &a, "s0"},
                         {B::Transparent, 3000, 20.f, 0, 0, &a, "t20"}, {B::Opaque, 2000, 1.f, 0, 0, &b, "o1"}};
  std::vector<uint32_t> order;
  std::vector<RenderCommand> scratch;
  auto keptSort = [&](const std::vector<Cmd>& cmds) {
    std::vector<RenderCommand> list;
    for (size_t i = 0; i < cmds.size(); ++i) {
      RenderCommand c;
      c.bucket = cmds[i].bucket, c.queue = cmds[i].queue, c.distance = cmds[i].distance;
      c.sortingLayerValue = cmds[i].layer, c.sortingOrder = cmds[i].order, c.material = cmds[i].mat;
      c.sequence = c.firstVertex = uint32_t(i);
      list.push_back(c);
    }
    SortRenderCommandsLikeLast(list, order, scratch);
    std::vector<std::string> out;
    for (auto& c : list) out.push_back(cmds[c.firstVertex].tag);
    return out;
  };
  // The first sort, the same list again (the kept order), a key that moves one command, one more
  // command, one fewer, and a command swapped for another in the same place.
  EXPECT_EQ(keptSort(in), SortedTags(in));
  EXPECT_EQ(keptSort(in), SortedTags(in));
  in[4].distance = 2.f;
  EXPECT_EQ(keptSort(in), SortedTags(in));
  in.push_back({B::Opaque, 2000, 3.f, 0, 0, &a, "o3"});
  EXPECT_EQ(keptSort(in), SortedTags(in));
  in.erase(in.begin());
  EXPECT_EQ(keptSort(in), SortedTags(in));
  in[0] = {B::Sorted2D, 3000, 0.f, 0, -3, &a, "s-3"};
  EXPECT_EQ(keptSort(in), SortedTags(in));
}

TEST(RenderSort, ListAssignsBucketsFromTheQueueAndBatchesQuads) {
  auto opaque = Material::Create(BuiltinShaders::UnlitTexture);
  auto trans = Material::Create(BuiltinShaders::UnlitTransparent);
  auto goods = Material::Create(BuiltinShaders::UnlitTexture);
  goods->SetRenderQueue(2552);  // above the geometry range: drawn as transparent
  auto mesh = Mesh::Quad();
  RenderCommandList list;
  list.SetViewer({0, 0, -10}, {0, 0, 1});
  list.AddMesh(mesh.get(), 0, opaque.get(), glm::mat4(1.f));
  list.AddMesh(mesh.get(), 0, trans.get(), glm::mat4(1.f));
  list.AddMesh(mesh.get(), 0, goods.get(), glm::mat4(1.f));
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].bucket, RenderBucket::Opaque);
  EXPECT_EQ(list.commands()[1].bucket, RenderBucket::Transparent);
  EXPECT_EQ(list.commands()[2].bucket, RenderBucket::Transparent);
  EXPECT_FLOAT_EQ(list.commands()[0].distance, 10.f);

  auto tex = Texture2D::Create(2, 2);
  auto other = Texture2D::Create(2, 2);
  std::array<Mesh::GpuVertex, 4> q{};
  list.AddQuad(q, trans.get(), tex.get(), 0, 0);
  list.AddQuad(q, trans.get(), tex.get(), 0, 0);
  list.AddQuad(q, trans.get(), other.get(), 0, 0);
  list.AddQuad(q, trans.get(), tex.get(), 0, 0, {0, 0, 10, 10});
  auto& c = list.commands();
  EXPECT_TRUE(CanBatch(c[3], c[4]));
  EXPECT_FALSE(CanBatch(c[4], c[5]));  // another texture
  EXPECT_FALSE(CanBatch(c[4], c[6]));  // another clip
  EXPECT_FALSE(CanBatch(c[0], c[3]));  // a mesh and a quad

  // Small meshes with one material merge; large ones and shaders that need object space do not.
  RenderCommandList meshes;
  auto big = Mesh::Create();
  big->SetVertices(std::vector<glm::vec3>(kMaxBatchedMeshVertices + 1));
  ShaderDesc d = Shader::Find(BuiltinShaders::UnlitTexture)->desc();
  d.name = "Test/ObjectSpace";
  d.allowBatching = false;
  Material objectSpace(Shader::Register(d));
  meshes.AddMesh(mesh.get(), 0, opaque.get(), glm::mat4(1.f));
  meshes.AddMesh(mesh.get(), 0, opaque.get(), glm::mat4(2.f));
  meshes.AddMesh(big.get(), 0, opaque.get(), glm::mat4(1.f));
  meshes.AddMesh(mesh.get(), 0, &objectSpace, glm::mat4(1.f));
  meshes.AddMesh(mesh.get(), 0, &objectSpace, glm::mat4(1.f));
  auto& mc = meshes.commands();
  EXPECT_TRUE(CanBatch(mc[0], mc[1]));
  EXPECT_FALSE(CanBatch(mc[1], mc[2]));
  EXPECT_FALSE(CanBatch(mc[3], mc[4]));
  EXPECT_EQ(list.quadVertices().size(), 16u);
  // A command without a material is dropped.
  list.AddQuad(q, nullptr, tex.get(), 0, 0);
  EXPECT_EQ(list.commands().size(), 7u);
}

TEST(RenderMaterial, PropertiesKeywordsQueueAndCopy) {
  auto m = Material::Create(BuiltinShaders::UnlitTransparent);
  ASSERT_NE(m->shader(), nullptr);
  EXPECT_EQ(m->shader()->name(), "Unlit/Transparent");
  EXPECT_EQ(m->renderQueue(), RenderQueue::Transparent);
  EXPECT_EQ(m->color(), Color::white());
  EXPECT_FALSE(m->HasProperty("_Brightness"));
  EXPECT_EQ(m->GetFloat("_Brightness"), 0.f);

  auto tex = Texture2D::Create(4, 4);
  m->SetFloat("_Brightness", 0.5f);
  m->SetVector("_Bounds", {1, 2, 3, 4});
  m->SetColor(Color(1, 0, 0, 0.5f));
  m->SetMainTexture(tex);
  m->SetMainTextureOffset({0.25f, -0.5f});
  m->SetMainTextureScale({2, 3});
  m->EnableKeyword("GOLD_ON");
  m->EnableKeyword("GOLD_ON");
  m->SetRenderQueue(2552);

  auto copy = Material::Copy(*m);
  EXPECT_NE(copy->instanceId(), m->instanceId());
  EXPECT_EQ(copy->GetFloat(Shader::PropertyToID("_Brightness")), 0.5f);
  EXPECT_EQ(copy->GetVector("_Bounds"), glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(copy->color(), Color(1, 0, 0, 0.5f));
  EXPECT_EQ(copy->mainTexture(), tex);
  EXPECT_EQ(copy->mainTextureOffset(), glm::vec2(0.25f, -0.5f));
  EXPECT_EQ(copy->mainTextureScale(), glm::vec2(2, 3));
  EXPECT_EQ(copy->shaderKeywords(), std::vector<std::string>{"GOLD_ON"});
  EXPECT_EQ(copy->renderQueue(), 2552);

  // The copy is independent.
  copy->SetFloat("_Brightness", 1.f);
  copy->DisableKeyword("GOLD_ON");
  copy->SetRenderQueue(-1);
  EXPECT_EQ(m->GetFloat("_Brightness"), 0.5f);
  EXPECT_TRUE(m->IsKeywordEnabled("GOLD_ON"));
  EXPECT_FALSE(copy->IsKeywordEnabled("GOLD_ON"));
  EXPECT_EQ(copy->renderQueue(), RenderQueue::Transparent);

  // Changing the shader keeps the properties.
  copy->SetShader(Shader::Find(BuiltinShaders::Diffuse));
  EXPECT_EQ(copy->renderQueue(), RenderQueue::Geometry);
  EXPECT_EQ(copy->GetVector("_Bounds"), glm::vec4(1, 2, 3, 4));
}

TEST(RenderMaterial, CopiesThatStillLookAlikeBatchTogether) {
  auto tex = Texture2D::Create(2, 2);
  auto base = Material::Create(BuiltinShaders::Diffuse);
  base->SetMainTexture(tex);
  base->SetFloat("_Brightness", 1.f);
  base->SetVector("_Bounds", {1, 1, 1, 0});
  auto copy = Material::Copy(*base);
  EXPECT_EQ(copy->contentHash(), base->contentHash());
  EXPECT_TRUE(copy->SameContent(*base));

  // Same values set in another order hash alike.
  auto other = Material::Create(BuiltinShaders::Diffuse);
  other->SetVector("_Bounds", {1, 1, 1, 0});
  other->SetFloat("_Brightness", 1.f);
  other->SetMainTexture(tex);
  EXPECT_TRUE(other->SameContent(*base));

  auto mesh = Mesh::Quad();
  RenderCommandList list;
  list.AddMesh(mesh.get(), 0, base.get(), glm::mat4(1.f));
  list.AddMesh(mesh.get(), 0, copy.get(), glm::mat4(1.f));
  EXPECT_TRUE(CanBatch(list.commands()[0], list.commands()[1]));

  // Any change of the copy separates it again.
  copy->SetFloat("_Brightness", 0.f);
  EXPECT_FALSE(copy->SameContent(*base));
  EXPECT_FALSE(CanBatch(list.commands()[0], list.commands()[1]));
  copy->SetFloat("_Brightness", 1.f);
  copy->EnableKeyword("GOLD_ON");
  EXPECT_FALSE(copy->SameContent(*base));
  copy->DisableKeyword("GOLD_ON");
  copy->SetMainTextureOffset({0.5f, 0});
  EXPECT_FALSE(copy->SameContent(*base));
  copy->SetMainTextureOffset({0, 0});
  copy->SetRenderQueue(2001);
  EXPECT_FALSE(copy->SameContent(*base));
  copy->SetRenderQueue(-1);
  EXPECT_TRUE(copy->SameContent(*base));
  copy->SetMainTexture(Texture2D::Create(2, 2));
  EXPECT_FALSE(copy->SameContent(*base));
}

TEST(RenderMaterial, ShaderRegistryAndUnknownShader) {
  EXPECT_EQ(Shader::Find("Unlit/Transparent"), Shader::Find(BuiltinShaders::UnlitTransparent));
  EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
  Material missing("No/Such Shader");  // shows magenta instead of failing
  ASSERT_NE(missing.shader(), nullptr);
  EXPECT_EQ(missing.color(), Color(1, 0, 1, 1));

  ShaderDesc d = Shader::Find(BuiltinShaders::UnlitTexture)->desc();
  d.name = "Test/Keyworded";
  d.keywords = {"A_ON", "B_ON"};
  const Shader* s = Shader::Register(d);
  EXPECT_EQ(Shader::Find("Test/Keyworded"), s);
  Material m(s);
  m.EnableKeyword("B_ON");
  m.EnableKeyword("UNKNOWN");
  EXPECT_EQ(m.keywordMask(), 2u);
  EXPECT_EQ(Shader::PropertyToID("_MainTex"), Material::MainTexId());
  EXPECT_EQ(Shader::IDToPropertyName(Material::MainTexId()), "_MainTex");
}

TEST(RenderTexture2D, PixelsBlocksAndBounds) {
  Texture2D t(3, 2, Color32(1, 2, 3, 4));
  EXPECT_TRUE(t.IsValid());
  EXPECT_EQ(t.GetPixel32(2, 1), Color32(1, 2, 3, 4));
  t.SetPixel(0, 1, Color32(255, 0, 0, 255));
  t.SetPixel(5, 5, Color32(9, 9, 9, 9));  // ignored
  EXPECT_EQ(t.GetPixel32(0, 1), Color32(255, 0, 0, 255));
  EXPECT_EQ(t.GetPixel32(-1, 0), Color32(0, 0, 0, 0));
  // Row 1 is the top row: index 3 in the bottom-first array.
  EXPECT_EQ(t.GetPixels32()[3], Color32(255, 0, 0, 255));

  std::vector<Color32> block(4, Color32(7, 7, 7, 7));
  t.SetPixels32(2, 1, 2, 2, block);  // clipped to the one pixel (2, 1)
  EXPECT_EQ(t.GetPixel32(2, 1), Color32(7, 7, 7, 7));
  EXPECT_EQ(t.GetPixel32(1, 1), Color32(1, 2, 3, 4));
  auto read = t.GetPixels32(1, 0, 3, 1);
  EXPECT_EQ(read[0], Color32(1, 2, 3, 4));
  EXPECT_EQ(read[2], Color32(0, 0, 0, 0));  // outside

  t.SetPixels32(std::vector<Color32>(5));  // wrong count: ignored
  EXPECT_EQ(t.GetPixel32(2, 1), Color32(7, 7, 7, 7));

  Texture2D huge(Texture2D::kMaxSize + 1, 4);  // refused instead of allocating
  EXPECT_FALSE(huge.IsValid());
  EXPECT_TRUE(huge.GetPixels32().empty());

  t.Destroy();
  EXPECT_FALSE(t.IsValid());
  EXPECT_TRUE(t.EncodeToPNG().empty());
  EXPECT_EQ(t.GetPixel32(0, 0), Color32(0, 0, 0, 0));
}

TEST(RenderTexture2D, PngRoundTripKeepsRowsAndAlpha) {
  auto t = Texture2D::Create(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, Color32(uint8_t(x * 60), uint8_t(y * 100), 7, uint8_t(50 + x + y)));
  auto png = t->EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = Texture2D::LoadImage(png, "round");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 4);
  EXPECT_EQ(back->height(), 3);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32());

  // In the file the top row comes first: the pixel (0, 2) of the texture is the file's first pixel.
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  ASSERT_NE(s, nullptr);
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  auto* p = static_cast<uint8_t*>(c->pixels);
  EXPECT_EQ(p[1], 200);  // green of row y = 2
  SDL_FreeSurface(c);
  SDL_FreeSurface(s);

  auto path = std::filesystem::temp_directory_path() / "h3_render_test" / "sub" / "t.png";
  std::filesystem::remove_all(path.parent_path().parent_path());
  ASSERT_TRUE(t->SavePNG(path));
  auto loaded = Texture2D::LoadFile(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetPixels32(), t->GetPixels32());
  EXPECT_EQ(loaded->name, "t");
  std::filesystem::remove_all(path.parent_path().parent_path());
}

TEST(RenderTexture2D, LoadsJpgAndRejectsGarbage) {
  // Make a JPG with SDL_image's encoder: left half red, right half blue.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = x < 8 ? 255 : 0, px[1] = 0, px[2] = x < 8 ? 0 : 255, px[3] = 255;
    }
  auto path = std::filesystem::temp_directory_path() / "h3_render_test.jpg";
  ASSERT_EQ(IMG_SaveJPG(s, path.string().c_str(), 95), 0);
  SDL_FreeSurface(s);
  auto t = Texture2D::LoadFile(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 16);
  EXPECT_GT(t->GetPixel32(2, 4).r, 200);
  EXPECT_LT(t->GetPixel32(2, 4).b, 60);
  EXPECT_GT(t->GetPixel32(13, 4).b, 200);

  std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(Texture2D::LoadImage(garbage, "garbage"), nullptr);
  EXPECT_EQ(Texture2D::LoadImage({}, "empty"), nullptr);
  EXPECT_EQ(Texture2D::LoadFile("/nonexistent/file.png"), nullptr);
}

// The box filter behind reduced uploads: each output texel averages the area it covers, colours
// weighted by alpha; a size that does not halve evenly still covers the whole picture.
TEST(RenderTexture2D, BoxResampleAveragesAreasWeightedByAlpha) {
  const Color32 red(200, 0, 0, 255), clearBlack(0, 0, 0, 0), clearWhite(255, 255, 255, 0), blue(0, 0, 250, 255);
  struct Case {
    const char* name;
    int w, h;
    std::vector<Color32> in;
    int ow, oh;
    std::vector<Color32> out;
  };
  const Case cases[] = {
      {"an opaque pair averages", 2, 1, {red, blue}, 1, 1, {Color32(100, 0, 125, 255)}},
      {"a transparent texel does not darken", 2, 1, {red, clearBlack}, 1, 1, {Color32(200, 0, 0, 128)}},
      {"all transparent keeps the plain colour", 2, 1, {clearWhite, clearWhite}, 1, 1, {clearWhite}},
      {"a 2x2 block", 2, 2, {red, red, blue, blue}, 1, 1, {Color32(100, 0, 125, 255)}},
      // 3 -> 2: each output covers one and a half texels, the middle one shared.
      {"an odd width", 3, 1, {red, blue, blue}, 2, 1, {Color32(133, 0, 83, 255), blue}},
      {"a bigger output repeats", 1, 1, {red}, 2, 1, {red, red}},
  };
  for (const Case& c : cases) {
    const std::vector<Color32> got = BoxResample(c.w, c.h, c.in, c.ow, c.oh);
    ASSERT_EQ(got.size(), c.out.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].r, c.out[i].r, 1) << c.name << " texel " << i;
      EXPECT_NEAR(got[i].g, c.out[i].g, 1) << c.name << " texel " << i;
      EXPECT_NEAR(got[i].b, c.out[i].b, 1) << c.name << " texel " << i;
      EXPECT_NEAR(got[i].a, c.out[i].a, 1) << c.name << " texel " << i;
    }
  }
  EXPECT_TRUE(BoxResample(2, 2, std::vector<Color32>(3), 1, 1).empty()) << "a buffer of the wrong size";
  EXPECT_TRUE(BoxResample(2, 1, std::vector<Color32>(2), 0, 1).empty()) << "an empty output";
}

// The band a screen's scale to the design falls in: the largest halving that keeps a texel per pixel.
TEST(RenderTexture2D, ReductionForScale) {
  const std::pair<float, int> cases[] = {{1.f, 0}, {2.f, 0}, {0.75f, 0}, {0.51f, 0}, {0.5f, 1},
                                         {0.3f, 1}, {0.25f, 2}, {0.1f, 2}, {0.f, 0}};
  for (auto [scale, level] : cases) EXPECT_EQ(Texture2D::ReductionForScale(scale), level) << scale;
}

TEST(RenderLight, ShadowMapSizeFollowsTheScreensScale) {
  struct Case {
    int resolution;
    float scale;
    int size;
  };
  const Case cases[] = {{1024, 1.f, 1024}, {1024, 2.f, 1024},  {1024, 0.5f, 512},  {1024, 0.5625f, 576},
                        {1024, 0.f, 1024}, {1024, -1.f, 1024}, {1024, 0.01f, 64}, {48, 0.5f, 48}};
  for (const Case& c : cases) EXPECT_EQ(ShadowMapSize(c.resolution, c.scale), c.size) << c.resolution << " at " << c.scale;
}

TEST(RenderMesh, TrianglesSubmeshesNormalsBounds) {
  auto m = Mesh::Create();
  m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  EXPECT_FALSE(m->SetTriangles(std::vector<uint32_t>{0, 1, 4}));  // past the end
  EXPECT_FALSE(m->SetTriangles(std::vector<uint32_t>{0, 1}));     // incomplete
  EXPECT_FALSE(m->SetTriangles(std::vector<uint32_t>{0, 1, 2}, 1));  // no such submesh
  m->SetSubMeshCount(2);
  EXPECT_TRUE(m->SetTriangles(std::vector<int>{0, 1, 3}, 0));
  EXPECT_TRUE(m->SetTriangles(std::vector<int>{3, 1, 2}, 1));
  EXPECT_EQ(m->triangles(), (std::vector<uint32_t>{0, 1, 3, 3, 1, 2}));
  m->RecalculateNormals();
  // Clockwise as seen from -z: the face looks at a camera on the -z side.
  for (auto& n : m->normals()) EXPECT_NEAR(n.z, -1.f, 1e-6f);
  EXPECT_EQ(m->bounds().size(), glm::vec3(2, 2, 0));

  // Shrinking the vertices drops the submeshes that point past them.
  m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  EXPECT_TRUE(m->GetTriangles(0).empty());
  EXPECT_TRUE(m->GetTriangles(1).empty());

  std::vector<Mesh::GpuVertex> v;
  m->BuildVertices(v);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].color, Color32(255, 255, 255, 255));  // no colours: white

  auto cube = Mesh::Cube(2.f);
  EXPECT_EQ(cube->vertexCount(), 24);
  EXPECT_EQ(cube->bounds().extents, glm::vec3(1.f));
  // Every face's normal points away from the centre.
  auto n = cube->normals();
  auto p = cube->vertices();
  for (size_t i = 0; i < p.size(); ++i) EXPECT_GT(glm::dot(n[i], p[i]), 0.f);
  cube->RecalculateNormals();
  for (size_t i = 0; i < p.size(); ++i) EXPECT_GT(glm::dot(cube->normals()[i], p[i]), 0.f) << i;
}

// Whether a submesh bounds a solid, and which way its surface faces: corners welded by position (a
// cube's faces have their own corners), every edge run once each way.
TEST(RenderMesh, SubmeshSurfaceIsClosedOnlyWhenEveryEdgeIsSharedOnceEachWay) {
  using S = Mesh::Surface;
  const auto cube = Mesh::Cube(2.f);
  const std::vector<uint32_t> t = cube->GetTriangles(0);
  auto reversed = [](std::vector<uint32_t> v) {
    for (size_t k = 0; k + 2 < v.size(); k += 3) std::swap(v[k + 1], v[k + 2]);
    return v;
  };
  auto with = [&](std::vector<uint32_t> extra) {
    std::vector<uint32_t> v = t;
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
  };
  std::vector<uint32_t> oneFaceTurned = t;
  std::swap(oneFaceTurned[1], oneFaceTurned[2]);
  std::swap(oneFaceTurned[4], oneFaceTurned[5]);
  std::vector<uint32_t> twoCubes = t;  // the second cube's corners moved 5 along x, appended
  struct Case {
    const char* what;
    std::vector<uint32_t> triangles;
    bool secondCube;
    S expected;
  };
  const std::vector<Case> cases = {
      {"a cube, its faces with their own corners", t, false, S::ClosedOutward},
      {"turned inside out", reversed(t), false, S::ClosedInward},
      {"a face missing", std::vector<uint32_t>(t.begin(), t.end() - 6), false, S::Open},
      {"one face turned", oneFaceTurned, false, S::Open},
      {"a triangle twice", with({t[0], t[1], t[2]}), false, S::Open},
      {"a degenerate triangle", with({t[0], t[0], t[1]}), false, S::Open},
      {"two cubes apart", twoCubes, true, S::ClosedOutward},
      {"nothing", {}, false, S::Open},
  };
  for (const Case& c : cases) {
    auto m = Mesh::Create();
    std::vector<glm::vec3> v = cube->vertices();
    std::vector<uint32_t> tris = c.triangles;
    if (c.secondCube) {
      const uint32_t base = uint32_t(v.size());
      for (const glm::vec3& p : cube->vertices()) v.push_back(p + glm::vec3(5.f, 0.f, 0.f));
      for (uint32_t i : t) tris.push_back(i + base);
    }
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(tris));
    EXPECT_EQ(m->SubmeshSurface(0), c.expected) << c.what;
  }
  EXPECT_EQ(Mesh::Quad()->SubmeshSurface(0), S::Open);
  EXPECT_EQ(cube->SubmeshSurface(1), S::Open) << "no such submesh";
  // Worked out again after an edit.
  auto m = Mesh::Cube(1.f);
  EXPECT_EQ(m->SubmeshSurface(0), S::ClosedOutward);
  m->SetTriangles(std::vector<uint32_t>(t.begin(), t.end() - 6));
  EXPECT_EQ(m->SubmeshSurface(0), S::Open);
}

TEST(RenderSprite, RectPivotAndUvs) {
  auto tex = Texture2D::Create(200, 100);
  auto s = Sprite::Create(tex, Rect(50, 20, 100, 40), {0.f, 1.f}, 20.f);
  EXPECT_EQ(s->worldSize(), glm::vec2(5, 2));
  EXPECT_EQ(s->pivot(), glm::vec2(0, 40));
  auto c = s->QuadCorners();
  EXPECT_EQ(c[0], glm::vec2(0, -2));  // bottom-left: the pivot is the top-left corner
  EXPECT_EQ(c[2], glm::vec2(5, 0));
  EXPECT_EQ(s->uvRect(), glm::vec4(0.25f, 0.2f, 0.75f, 0.6f));
  // A rect beyond the texture is clipped to it.
  auto clipped = Sprite::Create(tex, Rect(150, 80, 100, 100));
  EXPECT_EQ(clipped->rect(), Rect(150, 80, 50, 20));
  auto whole = Sprite::Create(tex, 100.f);
  EXPECT_EQ(whole->rect(), Rect(0, 0, 200, 100));
  EXPECT_EQ(whole->bounds().size(), glm::vec3(2, 1, 0));
}

// A rect whose filtered samples read one colour, on any screen-sized copy of the picture: the
// block it asks of the texels reaches 8 beyond the rect each way (a quarter-size copy's filter).
TEST(RenderSprite, UniformOverAsksTheTexelsEverySampleCanReach) {
  const Color32 green(0, 200, 0, 255), red(255, 0, 0, 255);
  struct Case {
    const char* what;
    glm::ivec2 odd;  // a texel of another colour (off the texture: none)
    TextureWrapMode wrap;
    bool uniform;
  };
  const Case cases[] = {
      {"every texel alike", {-1, -1}, TextureWrapMode::Clamp, true},
      {"another colour 8 texels left of the rect", {12, 32}, TextureWrapMode::Clamp, false},
      {"another colour 9 texels above the rect", {32, 49}, TextureWrapMode::Clamp, true},
      {"another colour inside the rect", {30, 30}, TextureWrapMode::Clamp, false},
      {"a repeating texture", {-1, -1}, TextureWrapMode::Repeat, false},
  };
  for (const Case& c : cases) {
    auto tex = Texture2D::Create(64, 64, green);
    tex->SetPixel(c.odd.x, c.odd.y, red);
    tex->SetWrapMode(c.wrap);
    auto sprite = Sprite::Create(tex, 100.f);
    Color32 got;
    EXPECT_EQ(sprite->UniformOver({20.f, 20.f, 40.f, 40.f}, got), c.uniform) << c.what;
    if (c.uniform) EXPECT_EQ(got, green) << c.what;
  }
  // Asked again once a texel changed, the answer follows the pixels.
  auto tex = Texture2D::Create(64, 64, green);
  auto sprite = Sprite::Create(tex, 100.f);
  Color32 got;
  ASSERT_TRUE(sprite->UniformOver({20.f, 20.f, 40.f, 40.f}, got));
  tex->SetPixel(25, 25, red);
  EXPECT_FALSE(sprite->UniformOver({20.f, 20.f, 40.f, 40.f}, got));
  // At the texture's edge the block is clamped to it, as the sampler repeats the edge texels.
  EXPECT_TRUE(sprite->UniformOver({40.f, 40.f, 64.f, 64.f}, got));
}

TEST(RenderSortingLayer, TableIdsAndValues) {
  SortingLayer::SetLayers({"Back", "Default", "UI1", "Overlay"});
  int back = SortingLayer::NameToID("Back");
  int ui = SortingLayer::NameToID("UI1");
  EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(back), 0);
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(0), 1);
  EXPECT_EQ(SortingLayer::GetLayerValueFromName("Overlay"), 3);
  EXPECT_EQ(SortingLayer::IDToName(ui), "UI1");
  EXPECT_EQ(SortingLayer::NameToID("Missing"), 0);
  // Re-ordering keeps ids; unknown ids sort as Default.
  SortingLayer::SetLayers({"Overlay", "UI1", "Back"});
  EXPECT_EQ(SortingLayer::NameToID("UI1"), ui);
  EXPECT_EQ(SortingLayer::layers(), (std::vector<std::string>{"Default", "Overlay", "UI1", "Back"}));
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(12345), 0);
  // Values follow every change of the table: moved layers, and a layer gone sorts as Default.
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(ui), 2);
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(back), 3);
  SortingLayer::SetLayers({"Default"});
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(back), 0);
  EXPECT_EQ(SortingLayer::GetLayerValueFromID(-1), 0);

  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  LayerMask::SetLayerName(9, "Board");
  EXPECT_EQ(LayerMask::NameToLayer("Board"), 9);
  EXPECT_EQ(LayerMask::GetMask({"UI", "Board", "Nope"}), (1 << 5) | (1 << 9));
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  LayerMask::SetLayerName(9, "");
}
