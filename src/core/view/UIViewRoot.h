#pragma once
// The root of the whole interface: the containers the UI manager places views in, the input block
// and its counter, the dimming mask behind popups, toasts, the loading bar and the game-loading
// cover, the syncing indicator, the common pop, app pause/focus, resize and the F10 key.
//
// The start-up scene makes it once (UIViewRoot::Build()) and it lives for the whole run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/Singleton.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/UIConfigTable.h"

class UIViewRoot : public ComponentSingleton<UIViewRoot> {
 public:
  static constexpr int DesignWidth = 1080;
  static constexpr int DesignHeight = 1920;
  static constexpr float ShowBgAlpha = 0.8203125f;
  static engine::Color NormalMaskColor() { return {0.f, 0.f, 0.f, ShowBgAlpha}; }
  static engine::Color TextureMaskColor() { return {0.1796875f, 0.1796875f, 0.1796875f, 1.f}; }
  static engine::Color ClearedMaskColor() { return {0.f, 0.f, 0.f, 0.f}; }

  // ---- set in the scene ----
  std::shared_ptr<PrefabTemplate> toastTemplate;  // one toast item: a "notice_txt" text child, a group alpha
  engine::Ref<engine::RectTransform> RootTransform;
  engine::Ref<engine::RectTransform> BackCanvas;
  engine::Ref<engine::RectTransform> MiddleCanvas;
  engine::Ref<engine::Canvas> UICanvas;
  engine::Ref<engine::GameObject> UIBlock;
  engine::Ref<engine::Camera> UICamera;  // optional: when set, the mask snapshot renders only it
  engine::Ref<engine::GameObject> Loading;
  engine::Ref<engine::RectTransform> LoadingRect;
  engine::Ref<engine::UIImage> LoadingPro;
  engine::Ref<engine::RectTransform> LogoRect;
  // The loading screen's own parts: its full-window backdrop and its percentage.
  engine::Ref<engine::GameObject> LoadingBackdrop;
  engine::Ref<engine::TextGraphic> LoadingLabel;
  engine::Ref<engine::RectTransform> NoticeRoot;
  engine::Ref<engine::RawImage> ui_bg;
  engine::Ref<engine::Canvas> BgCanvas;
  engine::Ref<engine::CanvasGroup> GameLoadingCg;
  engine::Ref<engine::RectTransform> ui_syncing;
  engine::Ref<engine::RectTransform> sync_trans;
  engine::Ref<engine::TextGraphic> sync_tmpu;

  // ---- run-time state ----
  struct ToastItem {
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::TextGraphic> text;
    engine::Ref<engine::CanvasGroup> group;
    bool inUse = false;
    engine::SequencePtr sequence;
  };
  engine::Ref<engine::RectTransform> RootRect;
  int32_t BlockCount = 0;
  int32_t MaskCount = 0;
  UIBgMode MaskKind = UIBgMode::None;
  engine::TweenPtr MaskTween;
  std::vector<ToastItem> Toasts;
  glm::vec2 RootSize{0.f};
  glm::vec2 MiddleSize{0.f};
  float LastRootWidth = 0.f, LastRootHeight = 0.f;
  // The screen in pixels at the last resize: a fitted root keeps its size when the window changes.
  glm::ivec2 LastScreenSize{0};
  std::shared_ptr<engine::RenderTexture> MaskSnapshot;
  engine::Ref<CommonPopBase> CommonPop;
  bool PauseSeen = false;

  // The single view root is InstanceIfAlive() (nullptr before Build or after it is destroyed).
  // Builds the root's scene objects (three root canvases: "UIRoot" with the toasts, loading screen,
  // mask and block; "BackCanvas"; "MiddleCanvas") and the component, then activates it.
  static UIViewRoot* Build(const std::string& name = "UIRoot");

  void BlockInput();
  void UnblockInput();
  int32_t GetBlockCount() const { return BlockCount; }
  void SetMaskOrder(int sortingLayerId, int sortingOrder);
  void ShowMask(UIBgMode kind, bool immediate);
  void HideMask(bool immediate);
  void ShowToast(const std::string& text, bool isKey);
  void ShowLoading();
  engine::Routine LoadingProgressTask();
  void HideLoading();
  engine::Routine FadeGameLoading(bool show);
  void ShowSyncing(bool show, bool block);
  void ShowCommonPop(const PopParam& param);
  void HideCommonPop();
  glm::vec2 GetSize();
  glm::vec2 GetMiddleSize();

  // App notifications (the engine's pause and focus events call these). The first pause notice
  // after the start is ignored; a later return to the foreground is tracked as a hot launch
  // (PlayerStartup::TrackLaunch(false), through the PlayerLink port); a pause sends "app_exit" with
  // the scene and the player's CurLevel. A pause and a loss of focus cancel a board drag.
  void OnApplicationPause(bool paused);
  void OnApplicationFocus(bool focused);
  // The resize check run before each rendering of the interface.
  void CheckResize();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ApplyMask(bool immediate);
  void CaptureMaskSnapshot();
  void Resize(bool first);
  ToastItem* TakeToast();

  int beforeRenderSystem_ = -1;
  int pauseListener_ = -1, focusListener_ = -1;
};

// Input stays blocked through the view root while one of these lives, also when the task holding
// it is stopped; nothing is blocked without a view root.
class ScopedInputBlock {
 public:
  ScopedInputBlock() {
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->BlockInput();
      root_ = engine::Ref<UIViewRoot>(root);
    }
  }
  ~ScopedInputBlock() {
    if (UIViewRoot* root = root_.GetAlive()) root->UnblockInput();
  }
  ScopedInputBlock(const ScopedInputBlock&) = delete;
  ScopedInputBlock& operator=(const ScopedInputBlock&) = delete;

 private:
  engine::Ref<UIViewRoot> root_;
};
