/*
 * Runs the tween helpers for UI components through the whole engine loop, with the harness
 * stepping frames instead of a manager owned by the test. Objects are built, several tweens are
 * started on them at once, and the component properties are read back midway and at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

TEST(UITweens, RectColourFillAndGroupAlphaAlongATimeline) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Panel");
  auto* rt = go->AddComponent<RectTransform>();
  auto* img = go->AddComponent<UIImage>();
  auto* group = go->AddComponent<CanvasGroup>();
  img->SetType(UIImage::Type::Filled);
  img->SetFillAmount(0.f);
  rt->SetAnchoredPosition({0.f, 0.f});
  rt->SetSizeDelta({100.f, 100.f});
  group->alpha = 1.f;

  AnchorPosTo(rt, {100.f, -50.f}, 1.f)->SetEase(Ease::Linear);
  SizeDeltaTo(rt, {200.f, 300.f}, 1.f)->SetEase(Ease::Linear);
  ColorTo(img, Color(0.f, 0.f, 0.f, 1.f), 1.f)->SetEase(Ease::Linear);
  FillAmountTo(img, 1.f, 1.f)->SetEase(Ease::Linear);
  FadeTo(group, 0.f, 1.f)->SetEase(Ease::Linear);

  // 30 frames are half a second here, so each linear tween is halfway: the height goes from 100 to
  // 300 and reads 200.
  h.Step(30);
  EXPECT_NEAR(rt->anchoredPosition().x, 50.f, 1e-2f);
  EXPECT_NEAR(rt->anchoredPosition().y, -25.f, 1e-2f);
  EXPECT_NEAR(rt->sizeDelta().y, 200.f, 1e-2f);
  EXPECT_NEAR(img->color().r, 0.5f, 1e-3f);
  EXPECT_NEAR(img->fillAmount(), 0.5f, 1e-3f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
  h.Step(30);
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(100.f, -50.f));
  EXPECT_EQ(rt->sizeDelta(), glm::vec2(200.f, 300.f));
  EXPECT_FLOAT_EQ(img->color().g, 0.f);
  EXPECT_FLOAT_EQ(img->fillAmount(), 1.f);
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST(UITweens, OneAxisAndAlphaKeepTheRestAndDeadTargetsStopSilently) {
  engine::testing::Harness h;
  auto* go = GameObject::Create("Label");
  auto* rt = go->AddComponent<RectTransform>();
  auto* img = go->AddComponent<UIImage>();
  img->SetColor(Color(0.2f, 0.4f, 0.6f, 1.f));
  rt->SetAnchoredPosition({7.f, 9.f});
  AnchorPosAxisTo(rt, Axis::Y, 19.f, 0.5f)->SetEase(Ease::Linear);
  FadeTo(img, 0.f, 0.5f)->SetEase(Ease::Linear);
  h.Step(30);
  EXPECT_EQ(rt->anchoredPosition(), glm::vec2(7.f, 19.f));
  EXPECT_FLOAT_EQ(img->color().a, 0.f);
  // Fading writes alpha only; the blue set above must survive it.
  EXPECT_FLOAT_EQ(img->color().b, 0.6f);

  bool completed = false;
  FadeTo(img, 1.f, 1.f)->OnComplete([&] { completed = true; });
  GameObject::Destroy(go);
  // 90 frames are 1.5 s, longer than the tween's 1 s, so OnComplete would have fired had the tween
  // outlived its object.
  h.Step(90);
  EXPECT_FALSE(completed);
  EXPECT_EQ(TweenManager::Default().ActiveCount(), 0u);
}

}  // namespace
