#pragma once
// One icon and count of what giving up a level would lose (template ui_game_lose_node.json). The
// icon is fitted into the node's rect, keeping its proportions; a count of 0 shows no number.
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ChildBinder.h"
#include "src/levels/LevelRevivePort.h"

class UIGameLoseNodeBinder : public engine::Component {
 public:
  static constexpr const char* kIcon = "icon_img";
  static constexpr const char* kCount = "count_tmpu";
  void Bind() { binder_.SetRoot(gameObject()); }
  engine::RectTransform* rect() { return dynamic_cast<engine::RectTransform*>(&transform()); }
  engine::UIImage* icon_img() { return binder_.Get<engine::UIImage>(kIcon); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>(kCount); }

 protected:
  void OnDestroy() override { binder_.Forget(); }

 private:
  ChildBinder binder_;
};

class UIGameLoseNode : public UIGameLoseNodeBinder {
 public:
  void Init();
  void SetData(const LoseShowEntry& entry);

 private:
  engine::Ref<engine::RectTransform> iconRect_;
};

void RegisterGameLoseNode(ComponentRegistry& registry);
