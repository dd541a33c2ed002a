// The pointer listener through the event system, and the UI utilities around it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/SortingLayer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/GoldName.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"

using namespace engine;

namespace {
// Members are built in the order written, so the harness is running before the root canvas is
// created. The step function captures this, so a World has to stay where it was constructed.
struct World {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas("Canvas");
  uitest::StepFn step = [this] { h.Step(); };
  // A null parent means the root canvas. The image added last gives the node a graphic that the
  // pointer can hit; plain UI objects such as Content below go without one.
  GameObject* Node(const char* name, glm::vec2 pos, glm::vec2 size, GameObject* parent = nullptr) {
    GameObject* go = UISystem::CreateUIObject(name, parent ? parent : canvas);
    auto* rt = static_cast<RectTransform*>(&go->transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    go->AddComponent<UIImage>();
    return go;
  }
  // Turns an offset from the middle of a 1080 by 1920 screen into screen pixels, so a test can use
  // the same numbers for Node positions and pointer positions. P(0, 500), for example, is (540,
  // 1460).
  static glm::vec2 P(float x, float y) { return {540 + x, 960 + y}; }
};
}  // namespace

TEST(ZEventListener, TenPixelRuleOnlyWhenAllThreeDragHandlersAreSet) {
  World w;
  GameObject* node = w.Node("Button", {0, 0}, {400, 400});
  ZEventListener* l = ZEventListener::Get(node);
  int clicks = 0, starts = 0, drags = 0, stops = 0;
  l->OnClick = [&] { ++clicks; };
  l->OnStartDrag = [&](PointerEventData&) { ++starts; };
  l->OnDraging = [&](PointerEventData&) { ++drags; };
  l->OnStopDrag = [&](PointerEventData&) { ++stops; };
  // The distance that decides a click runs from where the drag began, not from the press. Released
  // at 18 after a drag from 12, the pointer is 18 px from the press but 6 px from the drag start,
  // so the click fires. At 22 the distance is exactly 10 and still counts; at 40 it is 28 and does
  // not.
  struct Case { const char* what; std::vector<float> moves; float release; bool clicks; } cases[] = {
      {"tap with 4 px jitter, no drag", {4}, 4, true},
      {"drag begins at 12, released 28 px from there", {12, 40}, 40, false},
      {"drag begins at 12, released 6 px from there", {12, 18}, 18, true},
      {"drag begins at 12, released exactly 10 px from there", {12, 22}, 22, true},
  };
  for (auto& c : cases) {
    // Only the clicks are reset per case. The drag counters run on through the table, and because
    // the 4 px jitter starts no drag they end at one start and one stop for each of the other
    // three cases.
    clicks = 0;
    uitest::Press(World::P(0, 0), w.step);
    for (float x : c.moves) uitest::MoveTo(World::P(x, 0), w.step);
    uitest::Release(World::P(c.release, 0), w.step);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
  }
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(stops, 3);
  // A lower bound, since how many drag events one move produces is left open here.
  EXPECT_GE(drags, 3);
  // One drag handler missing: every click fires, also 50 px from the press.
  l->OnStartDrag = nullptr;
  clicks = 0;
  uitest::Drag(World::P(0, 0), World::P(50, 0), 2, w.step);
  EXPECT_EQ(clicks, 1);
}

TEST(ZEventListener, GetReusesTheListenerAndTheLastPassThroughWins) {
  World w;
  GameObject* node = w.Node("N", {0, 0}, {10, 10});
  ZEventListener* a = ZEventListener::Get(node, true);
  // The second call finds the component added by the first and only overwrites its passThrough
  // flag, which is why both pointers match and the node still carries a single listener.
  ZEventListener* b = ZEventListener::Get(node, false);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(b->passThrough);
  EXPECT_EQ(node->GetComponents<ZEventListener>().size(), 1u);
  EXPECT_EQ(ZEventListener::Get(nullptr), nullptr);
  EXPECT_EQ(ZEventListener::GetForComponent(nullptr), nullptr);
  EXPECT_EQ(ZEventListener::GetForComponent(node->GetComponent<UIImage>()), a);
  // A listener that has not been pressed yet holds -1 as its press time.
  EXPECT_EQ(a->pressTime, -1.f);
}

TEST(ZEventListener, PassThroughReachesTheButtonBeneathOnce) {
  World w;
  GameObject* button = w.Node("Button", {0, 0}, {200, 200});
  int buttonClicks = 0, buttonDowns = 0;
  ZEventListener* bl = ZEventListener::Get(button);
  bl->OnClick = [&] { ++buttonClicks; };
  bl->OnMouseDown = [&] { ++buttonDowns; };
  // With 10 this canvas lies above the default one, and Full covers the whole screen, so a tap
  // meets Full first and reaches the button only if the listener passes it on.
  GameObject* top = UISystem::CreateRootCanvas("Bubble", 10);
  GameObject* full = w.Node("Full", {0, 0}, {1080, 1920}, top);
  int fullClicks = 0;
  ZEventListener::Get(full, true)->OnClick = [&] { ++fullClicks; };
  uitest::Tap(World::P(0, 0), w.step);
  // The forwarded tap must skip the node that forwards it; otherwise Full would count its own
  // click a second time.
  EXPECT_EQ(fullClicks, 1) << "the listener's own node gets the click once";
  EXPECT_EQ(buttonClicks, 1);
  EXPECT_EQ(buttonDowns, 1);
  // Without pass-through the button beneath gets nothing.
  ZEventListener::Get(full, false);
  // Switching the flag through Get leaves the OnClick handler in place, so Full counts its second
  // click while the button stays at one.
  uitest::Tap(World::P(0, 0), w.step);
  EXPECT_EQ(fullClicks, 2);
  EXPECT_EQ(buttonClicks, 1);
}

TEST(ZEventListener, DragsOnAButtonInAListScrollTheList) {
  World w;
  GameObject* view = w.Node("View", {0, 0}, {400, 400});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  // Without inertia the content stops where the drag left it, which lets the position be compared
  // exactly afterwards.
  scroll->inertia = false;
  GameObject* content = UISystem::CreateUIObject("Content", view);
  auto* crt = static_cast<RectTransform*>(&content->transform());
  // Anchors along the top edge and a pivot at the top make y = 0 the unscrolled position, and y
  // grows as the content moves up. The content is as wide as the view and 1000 high against 400,
  // leaving 600 to scroll.
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 1000});
  scroll->content = Ref<RectTransform>(crt);
  GameObject* item = w.Node("Item", {0, -100}, {300, 100}, content);
  int clicks = 0;
  ZEventListener* l = ZEventListener::Get(item);
  l->OnClick = [&] { ++clicks; };
  GameUtil::ForwardDragToScroll(l, scroll);
  GameUtil::ForwardDragToScroll(nullptr, scroll);  // ignored
  glm::vec2 at = *uitest::CenterOf(item);
  // 120 px in four steps is 30 px a step. The first step begins the drag and moves nothing; the
  // other three move the content by 90.
  uitest::Drag(at, at + glm::vec2(0, 120), 4, w.step);
  EXPECT_NEAR(crt->anchoredPosition().y, 90, 1e-3) << "moved with the pointer after the drag began";
  // The pointer is released 90 px from where the drag began, far beyond the ten-pixel limit, so
  // the button under the finger must not fire.
  EXPECT_EQ(clicks, 0);
  // The item has moved with the content, so its centre is worked out again for the tap. A tap
  // without a drag still clicks although the drag handlers are now in use.
  uitest::Tap(*uitest::CenterOf(item), w.step);
  EXPECT_EQ(clicks, 1);
}

TEST(ZEventListener, LongPressRepeatsWhileHeldAndEndsWithTheRelease) {
  World w;
  GameObject* node = w.Node("N", {0, 0}, {200, 200});
  ZEventListener* l = ZEventListener::Get(node);
  int longs = 0;
  l->OnLongPress = [&] { ++longs; };
  // Looks the listener up in the engine's own list of objects updated per frame. The list is
  // fetched anew on each call, so the answer is right for the moment of asking.
  auto listed = [&] {
    auto list = w.h.engine().UpdateListForTest();
    return std::find(list.begin(), list.end(), l) != list.end();
  };
  // Out of the per-frame passes until pressed, in while held, out again from the release; a second
  // hold repeats as the first did.
  w.h.Step(2, 1 / 60.f);
  EXPECT_FALSE(listed());
  // The second round would fail if the hold time or the repeat timer of the first survived the
  // release.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    longs = 0;
    uitest::Press(World::P(0, 0), w.step);
    EXPECT_TRUE(listed());
    // 30 frames at 1/60 s are half a second, too short for a long press. The next 40 bring the
    // hold to about 1.17 s, enough for the first call at 1 s and perhaps one or two repeats; the
    // range from 1 to 4 leaves room for the frames spent in Press.
    w.h.Step(30, 1 / 60.f);
    EXPECT_EQ(longs, 0);
    w.h.Step(40, 1 / 60.f);  // past 1 s, then about every 0.1 s
    EXPECT_GE(longs, 1);
    EXPECT_LE(longs, 4);
    uitest::Release(World::P(0, 0), w.step);
    EXPECT_FALSE(listed());
    int after = longs;
    // Another full second passes after the release, long enough for several repeats if the timer
    // were still running.
    w.h.Step(60, 1 / 60.f);
    EXPECT_EQ(longs, after);
  }
}

TEST(GameUtilUI, ScreenPointsUpperHalfPointerOverAndScaleProduct) {
  World w;
  GameObject* up = w.Node("Up", {0, 500}, {100, 100});
  GameObject* down = w.Node("Down", {0, -500}, {100, 100});
  w.h.Step();
  Canvas* c = w.canvas->GetComponent<Canvas>();
  auto* urt = static_cast<RectTransform*>(&up->transform());
  // The centre of the screen is at y = 960 and the node sits 500 above it, giving 1460. Its
  // counterpart lands at 460, in the lower half.
  EXPECT_NEAR(GameUtil::WorldToScreenPoint(c, urt).y, 1460, 1e-3);
  EXPECT_TRUE(GameUtil::IsInUpperHalf(c, urt));
  EXPECT_FALSE(GameUtil::IsInUpperHalf(c, static_cast<RectTransform*>(&down->transform())));
  uitest::MoveTo(World::P(0, 500), w.step);
  EXPECT_TRUE(GameUtil::IsPointerOverUI());
  // x = 840 is clear of both nodes, which reach only 50 px to either side of x = 540, and the bare
  // canvas does not count as UI under the pointer.
  uitest::MoveTo(World::P(300, 0), w.step);
  EXPECT_FALSE(GameUtil::IsPointerOverUI());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B", a);
  GameObject* cc = GameObject::Create("C", b);
  a->transform().SetLocalScale({2, 2, 2});
  b->transform().SetLocalScale({3, 1, 1});
  cc->transform().SetLocalScale({0.5f, 1, 1});
  // The end transform is left out of the product: 0.5 × 3 = 1.5 for x, without the 2 of A. With a
  // null end the walk goes on through the root, so x becomes 3 and y and z become 2.
  EXPECT_EQ(GameUtil::GetScaleUpTo(&cc->transform(), &a->transform()), glm::vec3(1.5f, 1, 1));
  EXPECT_EQ(GameUtil::GetScaleUpTo(&cc->transform(), nullptr), glm::vec3(3, 2, 2));
}

TEST(UIUtil, ComponentsAlphaPrefixesListsAndNumbers) {
  engine::testing::Harness h;
  GameObject* go = UISystem::CreateUIObject("G", nullptr);
  auto* img = UIUtil::GetOrAddComponent<UIImage>(go);
  EXPECT_EQ(UIUtil::GetOrAddComponent<UIImage>(go), img);
  EXPECT_EQ(UIUtil::GetOrAddComponent<Graphic>(go), img) << "derived kinds count";
  EXPECT_NE(UIUtil::GetOrAddExactComponent<Graphic>(go), img) << "the exact kind is added";
  UIUtil::SetAlpha(img, 1.5f);
  EXPECT_EQ(img->color().a, 1.f);
  UIUtil::SetAlpha(img, -1.f);
  EXPECT_EQ(img->color().a, 0.f);
  UIUtil::SetAlphaUnclamped(img, 1.5f);
  EXPECT_EQ(img->color().a, 1.5f);
  // Three outcomes: text that already has the new prefix is left alone, the old prefix is swapped
  // for the new one, and text with neither gets the new one put in front.
  EXPECT_EQ(UIUtil::ReplacePrefix("b_x", "a_", "b_"), "b_x");
  EXPECT_EQ(UIUtil::ReplacePrefix("a_x", "a_", "b_"), "b_x");
  EXPECT_EQ(UIUtil::ReplacePrefix("x", "a_", "b_"), "b_x");
  EXPECT_EQ(UIUtil::ReplacePrefix("x", "", ""), "x");
  std::vector<int> v{4, 5, 6};
  // An index outside the list is pulled to the nearest end, and an empty list gives the element
  // type's default value instead of reading anything.
  EXPECT_EQ(UIUtil::GetClamped(v, -3), 4);
  EXPECT_EQ(UIUtil::GetClamped(v, 99), 6);
  EXPECT_EQ(UIUtil::GetClamped(std::vector<int>{}, 0), 0);
  EXPECT_EQ(UIUtil::ListToText(v), "[4, 5, 6]");
  EXPECT_EQ(UIUtil::ArrayToText<int>(nullptr), "[]");
  // The tolerance lies between the two differences tried, 0.0000005 and 0.0000011.
  EXPECT_TRUE(UIUtil::ApproxEqual(0.1f, 0.1000005f));
  EXPECT_FALSE(UIUtil::ApproxEqual(0.1f, 0.1000011f));
  EXPECT_TRUE(UIUtil::IsPreProp(101) && !UIUtil::IsPreProp(104) && UIUtil::IsProp(204) && !UIUtil::IsProp(200));
  EXPECT_EQ(UIUtil::FontTag("7", "Gold"), "<font=\"font_en SDF\" material=\"Gold\">7</font>");
  int x = 0, y = 0;
  // Null entries are skipped. Otherwise the nulls at 1 and 3 would be reported as a pair; the
  // match found is &x at 0 and 4.
  EXPECT_EQ(UIUtil::FindDuplicatePair(std::vector<int*>{&x, nullptr, &y, nullptr, &x}), std::make_pair(0, 4));
  auto* label = go->AddComponent<RichText>();
  label->SetFontSize(44);
  label->SetEnableAutoSizing(true);
  label->SetFontSizeMin(10);
  UIUtil::EnableAutoSize(label);
  EXPECT_EQ(label->fontSizeMin(), 10.f) << "already on: unchanged";
}

TEST(Layers, FixedNamesAndTheUISortingTable) {
  engine::testing::Harness h;
  EXPECT_EQ(Layers::UILayer(), 5);
  EXPECT_EQ(Layers::DefaultLayer(), 0);
  EXPECT_GE(Layers::MiddleUILayer(), 0);
  EXPECT_NE(Layers::MiddleUILayer(), Layers::BackUILayer());
  // An unknown name gives -1, which cannot be confused with a real layer because those start at 0.
  EXPECT_EQ(Layers::GetLayer("NoSuchLayer"), -1);
  const auto& ids = SortingLayers::GetUILayerIds();
  ASSERT_EQ(ids.size(), 11u);
  EXPECT_EQ(engine::SortingLayer::IDToName(ids[0]), "UI1");
  EXPECT_EQ(engine::SortingLayer::IDToName(ids[10]), "Overlay");
  // Both calls return the same object, so callers may keep the reference.
  EXPECT_EQ(&SortingLayers::GetUILayerIds(), &ids);
  // The drawing order is compared through the layer values, since the ids only identify a layer
  // and promise no order.
  EXPECT_LT(engine::SortingLayer::GetLayerValueFromID(ids[0]), engine::SortingLayer::GetLayerValueFromID(ids[10]));
  EXPECT_NE(SortingLayers::ParticleId(), 0);
}

TEST(GoldName, PrivateMaterialWithBorderAndRange) {
  engine::testing::Harness h;
  GameObject* canvas = UISystem::CreateRootCanvas();
  GameObject* go = UISystem::CreateUIObject("Name", canvas);
  static_cast<RectTransform*>(&go->transform())->SetSizeDelta({400, 60});
  go->AddComponent<Canvas>();
  auto* label = go->AddComponent<RichText>();
  label->SetFontSize(40);
  auto* gold = go->AddComponent<GoldName>();
  gold->SetText("Player");
  ASSERT_TRUE(gold->initialised());
  EXPECT_EQ(label->material(), gold->material());
  EXPECT_EQ(go->GetComponent<Canvas>()->additionalShaderChannels, GoldName::kTexCoord1Channel);
  // The pivot moves to the left middle. For the 400 by 60 label this puts the local rectangle at x
  // 0 to 400 and y -30 to 30, which are the four numbers checked in _Border.
  EXPECT_EQ(static_cast<RectTransform*>(&go->transform())->pivot(), glm::vec2(0, 0.5f));
  EXPECT_EQ(gold->material()->GetVector("_Border"), glm::vec4(0, 400, -30, 30));
  float range = gold->material()->GetFloat("_Range");
  EXPECT_GT(range, 0.f);
  EXPECT_LT(range, 1.f);
  EXPECT_FLOAT_EQ(gold->material()->GetFloat("_ExtraRange"), 0.24f);
  gold->SetText("A much much longer player name than fits");
  // A name wider than the label caps the range at 1, while the short name above stayed strictly
  // between 0 and 1.
  EXPECT_FLOAT_EQ(gold->material()->GetFloat("_Range"), 1.f);
}
