// The child binder's list binding: each path read as its kind, faults kept once.
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "src/core/view/ChildBinder.h"

namespace {

TEST(ChildBinderTest, BindEachReadsEveryPathAsItsKindAndKeepsWhatIsMissing) {
  engine::testing::Harness h;
  engine::GameObject* root = engine::UISystem::CreateUIObject("Root", engine::UISystem::CreateRootCanvas("Canvas"));
  engine::GameObject* panel = engine::UISystem::CreateUIObject("panel", root);
  engine::UISystem::CreateUIObject("label", panel)->AddComponent<engine::RichText>();
  engine::UISystem::CreateUIObject("icon", root)->AddComponent<engine::UIImage>();
  engine::UISystem::CreateUIObject("name_input", root)->AddComponent<engine::InputField>();
  engine::UISystem::CreateUIObject("list", root);

  ChildBinder binder;
  binder.SetRoot(root);
  using K = ChildPathKind;
  // A scroll path is read as its rect: the widget adds the scroll view itself.
  binder.BindEach({{"panel", K::Rect},
                   {"panel/label", K::RichText},
                   {"icon", K::Image},
                   {"name_input", K::Input},
                   {"list", K::Scroll},
                   {"panel", K::Object}});
  EXPECT_TRUE(binder.missing().empty());
  EXPECT_NE(binder.Get<engine::RichText>("panel/label"), nullptr);

  // A child without the kind's component and an absent child are both kept, each once.
  binder.BindEach({{"icon", K::RichText}, {"nowhere", K::Object}, {"nowhere", K::Rect}, {"icon", K::RichText}});
  ASSERT_EQ(binder.missing().size(), 2u);
  EXPECT_EQ(binder.missing()[0].rfind("icon#", 0), 0u) << binder.missing()[0];
  EXPECT_EQ(binder.missing()[1], "nowhere");
}

}  // namespace
