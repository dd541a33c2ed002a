#pragma once
// Portraits: one of 18 head icons inside a frame. Frames 1-5 are normal borders (one sprite each),
// frame 6 the gold border of the gold-portrait privilege. Border nodes are pooled per kind by the
// catalogue and handed to whichever portrait node asks for a frame; idle ones wait hidden under the
// view root.
//
//   node->Init(true, true);
//   node->SetPortrait(PlayerDataStore::GetInt(PlayerDataKey::PortraitId));
//   node->SetFrame(PlayerDataStore::GetInt(PlayerDataKey::FrameId), true);
//
// Templates: UI_PORTRAIT_NODE ("mask_go" with a mask, "mask_go/portrait_img", "border_pos_rect",
// "select_go", "editor_go", "select_flag_go"), UI_PORTRAIT_BORDER_NORMAL ("border_img") and
// UI_PORTRAIT_BORDER_GOLD ("border_img").
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IPortraitWidget.h"

enum class BorderKind { Normal = 0, Gold = 1 };

struct FrameInfo {
  int id = 0;
  BorderKind kind = BorderKind::Normal;
  SpriteName sprite = kNoResName<SpriteName>;
};

class IPortraitBorder {
 public:
  virtual ~IPortraitBorder() = default;
  virtual void Init() = 0;
  virtual engine::RectTransform* GetRect() = 0;
  virtual BorderKind GetKind() const = 0;
  virtual void SetSprite(SpriteName sprite) = 0;
};

class UIPortraitBorderNormalBinder : public engine::Component {
 public:
  static constexpr const char* kBorderImg = "border_img";
  void BindChildren() { binder_.SetRoot(gameObject()); }
  engine::GameObject* GetBorderImg() { return binder_.Object(kBorderImg); }
  ChildBinder& binder() { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};
using UIPortraitBorderGoldBinder = UIPortraitBorderNormalBinder;

class UIPortraitBorderNormal : public UIPortraitBorderNormalBinder, public IPortraitBorder {
 public:
  void Init() override { BindChildren(); }
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  BorderKind GetKind() const override { return BorderKind::Normal; }
  void SetSprite(SpriteName sprite) override;
};

class UIPortraitBorderGold : public UIPortraitBorderNormalBinder, public IPortraitBorder {
 public:
  void Init() override { BindChildren(); }
  engine::RectTransform* GetRect() override { return dynamic_cast<engine::RectTransform*>(&transform()); }
  BorderKind GetKind() const override { return BorderKind::Gold; }
  // The template carries the gold look.
  void SetSprite(SpriteName) override {}
};

class UIPortraitNodeBinder : public engine::Component {
 public:
  static constexpr const char* kMask = "mask_go";
  static constexpr const char* kPortraitImg = "mask_go/portrait_img";
  static constexpr const char* kBorderPos = "border_pos_rect";
  static constexpr const char* kSelect = "select_go";
  static constexpr const char* kEditor = "editor_go";
  static constexpr const char* kSelectFlag = "select_flag_go";
  void BindChildren() { binder_.SetRoot(gameObject()); }
  ChildBinder& binder() { return binder_; }

 protected:
  void OnDestroy() override { binder_.Forget(); }
  ChildBinder binder_;
};

class UIPortraitNode : public UIPortraitNodeBinder, public IPortraitWidget {
 public:
  // The root image takes clicks exactly when clickable; the head is cut by "mask_go" when masked.
  void Init(bool clickable, bool masked) override;
  // Head clamp(id, 0, 17) + 1.
  void SetPortrait(int portraitId) override;
  // Frame 0 and 6 are the gold frame when gold is allowed, else frame 1; an id not in the list
  // shows no border.
  void SetFrame(int frameId, bool goldAllowed) override;
  void SetMaskable(bool maskable);
  IPortraitBorder* border() const;

 private:
  engine::Ref<engine::Component> border_;
};

class PortraitCatalog {
 public:
  static int GetPortraitCount() { return 18; }
  static int GetFrameCount() { return 6; }
  static int GetFrameIdAt(int index);
  static const FrameInfo* FindFrame(int id);
  static SpriteName GetPortraitSpriteName(int portraitId);
  static std::shared_ptr<engine::Sprite> GetPortraitSprite(int portraitId);
  // Uniform in [0, 18).
  static int GetRandomPortraitId();
  // Not in the list: locked; gold: locked while the gold-portrait privilege is off.
  static bool IsFrameLocked(int id);
  static std::string GetFrameLockHint(int id);
  static IPortraitBorder* TakeBorder(int frameId);
  static void ReleaseBorder(IPortraitBorder* border);
  // Idle nodes of a kind (tests). The pools are the game context's.
  static size_t PoolSize(BorderKind kind);
};

void RegisterPortraits(ComponentRegistry& registry);
