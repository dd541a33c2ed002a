#pragma once
// The single owner of every screen and popup. Each view has a ViewId and one controller, created
// when the manager is first used. A view's template is loaded on its first open, placed on one of
// eleven layers by its UIConfig, and kept for the rest of the run: later opens reuse it, closing only
// hides it (its canvas is switched off). The manager also keeps the back stack for the back key,
// the shared dimming mask behind popups (drawn by UIViewRoot), and ticks open views every frame.
//
//   UIMgr::Instance().OpenView<UIViews::Pause>();
//   UIMgr::Instance().OpenView<UIViews::Victory>({.lavaWon = false, .stars = 3});
//   UIMgr::Instance().CloseView(ViewIds::Pause);
//   auto* view = UIMgr::Instance().GetView<UIPauseView>(ViewIds::Pause);
//
// The typed opens take the id from the view's descriptor and its Params (src/core/view/ViewParams.h);
// the open by id with an array stays for the engine's tools and for ids that data names.
//
// Every refusal is a log line and a false result. Open and close animations run as pooled
// FrameTasks on SceneTaskHost; while one runs the view is busy and input is blocked. A task that is
// stopped (a scene switch stops the scene's tasks) still clears the busy flag and gives back its block.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "src/core/IUpdatable.h"
#include "src/core/Singleton.h"
#include "src/core/view/UIConfigTable.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/ViewIdFwd.h"

class UIMgr : public Singleton<UIMgr>, public IUpdatable {
 public:
  static constexpr int LayerCount = 11;

  // While set, opening or closing a masked view leaves the mask as it is.
  bool HoldMask = false;
  std::array<int, LayerCount> LayerOrders{};
  std::vector<ViewId> BackStack;
  std::vector<ViewId> MaskedViews;
  static const std::vector<ViewId> BaseViews;
  bool BackKeyLocked = false;

  bool OpenView(ViewId id, const engine::Args& args = {});
  // The same open without the open animation (the mask shows at once).
  bool OpenViewImmediate(ViewId id, const engine::Args& args = {});
  // An open without arguments (a view that takes Params gets their defaults).
  template <ViewType V>
  bool OpenView() { return OpenView(V::kId); }
  template <ViewWithParams V>
  bool OpenView(const typename V::Params& params) { return OpenView(V::kId, ViewParams::Pack(params)); }
  template <ViewType V>
  bool OpenViewImmediate() { return OpenViewImmediate(V::kId); }
  template <ViewWithParams V>
  bool OpenViewImmediate(const typename V::Params& params) { return OpenViewImmediate(V::kId, ViewParams::Pack(params)); }
  bool CloseView(ViewId id);
  bool CloseViewImmediate(ViewId id);
  void CloseAllExcept(const std::vector<ViewId>& keep);
  bool AreOnlyViewsOpen(const std::vector<ViewId>& ids) const;
  bool IsViewOpen(ViewId id) const;
  ViewControllerBase* GetController(ViewId id) const;
  template <class T>
  T* GetView(ViewId id) const {
    ViewControllerBase* c = GetController(id);
    return c ? dynamic_cast<T*>(c->GetView()) : nullptr;
  }
  // Closes every open view with its animation; ends when none of them is open.
  engine::Routine CloseAllTask();
  // Closes the view once its open animation has ended (a busy view refuses the close); ends at
  // once when the view is not open.
  static engine::Routine CloseWhenIdle(ViewId id);
  void RefreshAll();
  void ResizeAll();
  void PreloadView(ViewId id);
  void CloseAllImmediate();
  void DestroyAll();
  void SetBackKeyLocked(bool locked) { BackKeyLocked = locked; }
  static void SetViewRect(UIViewBase* view, glm::vec2 position, glm::vec2 size);

  // The controllers in registration order.
  const std::vector<std::pair<ViewId, std::unique_ptr<ViewControllerBase>>>& Controllers() const { return controllers_; }

  // The per-frame tick (back key, then OnTick of every open view).
  void OnUpdate() override;
  // The back key, as the tick handles it in the frame the key is released.
  void HandleBackKey();

  ~UIMgr() override;

 private:
  friend class Singleton<UIMgr>;
  UIMgr();

  bool Open(ViewId id, const engine::Args& args, bool immediate);
  bool Close(ViewId id, bool immediate);
  bool LoadView(ViewControllerBase* ctrl, const UIConfig& config);
  void ShowView(ViewControllerBase* ctrl, const UIConfig& config);
  void FinishClose(ViewControllerBase* ctrl, const UIConfig& config);
  void UpdateBackStack(const UIConfig& config, bool opening);
  void UpdateMask(const UIConfig& config, bool opening, bool immediate);
  // `manager` reads empty once the manager that started the task is gone.
  static engine::Routine AnimationTask(ViewId id, bool open, std::weak_ptr<UIMgr* const> manager);

  std::vector<std::pair<ViewId, std::unique_ptr<ViewControllerBase>>> controllers_;
  std::array<int, 128> index_{};  // ViewId -> position in controllers_ + 1 (0 = none)
  // Shared with this manager's animation tasks, which outlive it only as a weak handle.
  std::shared_ptr<UIMgr* const> self_ = std::make_shared<UIMgr* const>(this);
};
