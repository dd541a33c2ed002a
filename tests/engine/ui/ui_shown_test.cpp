// A component's interface shows while its object is active and every canvas from it to its root is
// enabled: a closed view (objects active, its canvas disabled) reads as not shown.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Shown.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using engine::testing::Harness;

namespace {
struct View {
  GameObject* root = UISystem::CreateRootCanvas("View", 0);
  GameObject* page = UISystem::CreateUIObject("Page", root);
  GameObject* row = UISystem::CreateUIObject("Row", page);
  UIImage* image = row->AddComponent<UIImage>();
  View() { page->AddComponent<Canvas>(); }
};
struct Case {
  const char* name;
  std::function<void(View&)> change;
  bool shown;
};
}  // namespace

TEST(UnderShownCanvas, FollowsTheCanvasesAndObjectsAbove) {
  const Case cases[] = {
      {"as made", [](View&) {}, true},
      {"view's canvas disabled", [](View& v) { v.root->GetComponent<Canvas>()->SetEnabled(false); }, false},
      {"page's own canvas disabled", [](View& v) { v.page->GetComponent<Canvas>()->SetEnabled(false); }, false},
      {"page inactive", [](View& v) { v.page->SetActive(false); }, false},
      {"canvas disabled and enabled again",
       [](View& v) {
         v.root->GetComponent<Canvas>()->SetEnabled(false);
         v.root->GetComponent<Canvas>()->SetEnabled(true);
       },
       true},
      {"moved under a closed view",
       [](View& v) {
         GameObject* closed = UISystem::CreateRootCanvas("Closed", 1);
         closed->GetComponent<Canvas>()->SetEnabled(false);
         v.row->transform().SetParent(&closed->transform());
       },
       false},
      {"a disabled canvas added above", [](View& v) { v.row->AddComponent<Canvas>()->SetEnabled(false); }, false},
      {"the page's canvas destroyed while disabled",
       [](View& v) {
         v.page->GetComponent<Canvas>()->SetEnabled(false);
         (void)UnderShownCanvas(*v.image);
         GameObject::Destroy(v.page->GetComponent<Canvas>());
       },
       true},
  };
  for (const Case& k : cases) {
    Harness h;
    View v;
    // Asked before and after the change: an answer kept from before must not outlive it.
    EXPECT_TRUE(UnderShownCanvas(*v.image)) << k.name;
    k.change(v);
    EXPECT_EQ(UnderShownCanvas(*v.image), k.shown) << k.name;
  }
}
