#pragma once
// The level editor opened on a level, and the level as stored in its file.
#include <optional>
#include <string>

#include "src/core/ids/view/LevelEditor.h"
#include "src/player/PlayerDataStore.h"
#include "src/tools/UILevelEditorView.h"
#include "tests/src/tools/ToolsViewTestSupport.h"

namespace toolstest {

class LevelEditorViewsTest : public ToolsViewsTest {
 protected:
  explicit LevelEditorViewsTest(engine::testing::HarnessOptions options = {}) : ToolsViewsTest(options) {}
  UILevelEditorView* OpenEditor(int level) {
    PlayerDataStore::SetInt(PlayerDataKey::EditorLevel, level);
    return Open<UILevelEditorView>(ViewIds::LevelEditor);
  }
  levels::LevelData Stored(int id, int variant = 0) {
    std::optional<levels::LevelData> l = levels::LevelRepository::LoadLevel(id, variant);
    EXPECT_TRUE(l.has_value());
    return l ? *l : levels::LevelData{};
  }
  // Types into an input as the player ends an edit.
  void Type(engine::InputField* in, const std::string& text) {
    ASSERT_NE(in, nullptr);
    in->SetTextWithoutNotify(text);
    in->onEndEdit.Invoke(text);
    Step();
  }
  bool Toasted(const std::string& text) {
    for (const UIViewRoot::ToastItem& t : root->Toasts)
      if (engine::TextGraphic* g = t.text.GetAlive())
        if (t.inUse && g->text() == text) return true;
    return false;
  }
};

}  // namespace toolstest
