/*
 * Opens, closes, stacks and ticks the views, with one controller per registered id made once in
 * the constructor. A view is instantiated on its first open or preload and then kept, so closing
 * only disables its canvas and raycaster. Open checks the state, loads, updates back stack and
 * mask, shows the view and starts its animation; Close updates the mask, plays the animation and
 * ends in FinishClose. An animation task marks its controller busy and blocks input, and a busy
 * view refuses to open or close.
 */
#include "src/core/view/UIMgr.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "src/core/FrameTask.h"
#include "src/core/Log.h"
#include "src/core/UpdateMgr.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/DebugInfo.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Pause.h"
#include "src/core/ids/view/Quit.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/view/GameControllerLink.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"

namespace {

std::string Name(ViewId id) { return std::string(ViewIdName(id)); }

// The template's enumeration member name ("UI_MAIN"), or its number when the catalogue has none.
std::string PrefabNameName(PrefabName name) {
  const int i = static_cast<int>(name);
  // The number is used as an index into the prefab list, so both ends are checked before the
  // lookup.
  if (ResMgr::InstanceIfAlive() && i >= 0 && i < static_cast<int>(ResMgr::InstanceIfAlive()->AllPrefabs.size()))
    return ResMgr::ToEnumMemberName(ResMgr::InstanceIfAlive()->AllPrefabs[i].Name);
  return std::to_string(i);
}

// Layers count from 1 while the arrays count from 0, so the clamp keeps layer - 1 a valid index: a
// layer of 0 becomes 1 and uses slot 0.
int ClampLayer(int layer) { return std::clamp(layer, 1, UIMgr::LayerCount); }

// Holds a view's busy flag and one input block for as long as its animation task lives: released
// by the task when the animation ends, or by the task's destruction when it is stopped.
class AnimationGuard {
 public:
  AnimationGuard(ViewId id, std::weak_ptr<UIMgr* const> manager) : id_(id), manager_(std::move(manager)) {
    if (ViewControllerBase* c = Controller()) c->IsBusy = true;
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
      root->BlockInput();
      // Remembers which root was blocked, so the release goes to that same root and is skipped if
      // it has been destroyed.
      root_ = engine::Ref<UIViewRoot>(root);
    }
    held_ = true;
  }
  ~AnimationGuard() { Release(); }
  AnimationGuard(const AnimationGuard&) = delete;
  AnimationGuard& operator=(const AnimationGuard&) = delete;

  void Release() {
    // AnimationTask releases early and the destructor releases again. Without this flag the second
    // call would take away an input block that belongs to someone else.
    if (!held_) return;
    held_ = false;
    if (UIViewRoot* root = root_.GetAlive()) root->UnblockInput();
    if (ViewControllerBase* c = Controller()) c->IsBusy = false;
  }
  // The manager that started the task, while it still exists.
  UIMgr* Manager() const {
    // The shared pointer holds just the manager's address and does not keep the manager alive.
    // Once it has expired, the guard acts as if there were no controller.
    std::shared_ptr<UIMgr* const> m = manager_.lock();
    return m ? *m : nullptr;
  }
  ViewControllerBase* Controller() const {
    UIMgr* m = Manager();
    return m ? m->GetController(id_) : nullptr;
  }

 private:
  ViewId id_;
  std::weak_ptr<UIMgr* const> manager_;
  engine::Ref<UIViewRoot> root_;
  bool held_ = false;
};

}  // namespace

// HandleBackKey treats the screen as free of popups when nothing outside this list is open.
const std::vector<ViewId> UIMgr::BaseViews = {ViewIds::Background, ViewIds::Game, ViewIds::Main, ViewIds::DebugInfo,
                                              ViewIds::ShowFly};

UIMgr::UIMgr() {
  for (ViewId id : ViewRegistry::ControllerOrder()) {
    const ViewRegistry::Factory* factory = ViewRegistry::Find(id);
    if (!factory) {
      Log::ErrorFormat("UIMgr: no controller class registered for {0}", Name(id));
      continue;
    }
    std::unique_ptr<ViewControllerBase> ctrl = (*factory)();
    if (!ctrl) continue;
    controllers_.emplace_back(id, std::move(ctrl));
    const int v = static_cast<int>(id);
    // Stores the position plus one, so 0 can mean no controller: the first one sits at position 0
    // and is stored as 1.
    if (v >= 0 && v < static_cast<int>(index_.size())) index_[v] = static_cast<int>(controllers_.size());
  }
  // Even layers count up from the lowest 16-bit order, one step per ShowView.
  LayerOrders.fill(-32768);
  UpdateMgr::Instance().Add(this, 2);
  // Waits for views to close find the controllers through the manager.
  GameUtil::SetViewControllerLookup([](ViewId id) -> std::optional<GameUtil::ViewControllerProbe> {
    // The probes capture only the id and look the controller up on each call, so a wait that
    // outlives the manager reads closed and idle instead of a dead pointer.
    if (!UIMgr::HasInstance() || !UIMgr::Instance().GetController(id)) return std::nullopt;
    return GameUtil::ViewControllerProbe{
        [id] {
          ViewControllerBase* c = UIMgr::HasInstance() ? UIMgr::Instance().GetController(id) : nullptr;
          return c && c->IsOpen;
        },
        [id] {
          ViewControllerBase* c = UIMgr::HasInstance() ? UIMgr::Instance().GetController(id) : nullptr;
          return c && c->IsBusy;
        }};
  });
}

UIMgr::~UIMgr() {
  if (UpdateMgr* mgr = UpdateMgr::InstanceIfAlive()) mgr->Remove(this);
}

ViewControllerBase* UIMgr::GetController(ViewId id) const {
  const int v = static_cast<int>(id);
  if (v < 0 || v >= static_cast<int>(index_.size()) || index_[v] == 0) return nullptr;
  return controllers_[index_[v] - 1].second.get();
}

bool UIMgr::IsViewOpen(ViewId id) const {
  ViewControllerBase* c = GetController(id);
  if (!c) {
    Log::ErrorFormat("UIMgr.IsUIOpen failed, ui {0} not registed", Name(id));
    return false;
  }
  return c->IsOpen;
}

// Also true when nothing is open; the listed views need not be open themselves.
bool UIMgr::AreOnlyViewsOpen(const std::vector<ViewId>& ids) const {
  for (const auto& [id, c] : controllers_)
    if (c->IsOpen && std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
  return true;
}

bool UIMgr::LoadView(ViewControllerBase* ctrl, const UIConfig& config) {
  if (!ctrl) return false;
  // A view that was closed or preloaded is reused as it is, so OnInit runs once per instance and
  // not once per open.
  if (ctrl->GetView()) return true;
  const int layer = ClampLayer(config.layer);
  const std::vector<int>& sortingIds = SortingLayers::GetUILayerIds();
  const int sortingLayer = layer - 1 < static_cast<int>(sortingIds.size()) ? sortingIds[layer - 1] : 0;
  const int order = std::clamp(config.sort, -32768, 32767);

  std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(config.resName) : nullptr;
  if (!tpl) {
    Log::ErrorFormat("UIMgr._loadUI failed, load res failed, res name {0}", PrefabNameName(config.resName));
    return false;
  }
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  engine::RectTransform* container = nullptr;
  if (root) {
    // Layers 1 to 6 go under the back canvas, 7 under the middle one and the rest under the root.
    // Without a root the view is created with no parent.
    if (layer <= 6) container = root->BackCanvas.GetAlive();
    else if (layer == 7) container = root->MiddleCanvas.GetAlive();
    else container = root->RootTransform.GetAlive();
  }
  engine::GameObject* go = tpl->Instantiate(container ? container->gameObject() : nullptr);
  if (!go) {
    Log::ErrorFormat("UIMgr._loadUI failed, load res failed, res name {0}", PrefabNameName(config.resName));
    return false;
  }
  const int renderLayer = layer <= 6 ? Layers::BackUILayer() : (layer == 7 ? Layers::MiddleUILayer() : Layers::UILayer());
  if (renderLayer >= 0) UIUtil::SetLayerRecursive(&go->transform(), renderLayer);

  UIViewBase* view = go->GetComponent<UIViewBase>();
  if (!view) {
    Log::ErrorFormat("UIMgr._loadUI failed, UIViewBase component not found on the ui gameobject:{0}, uiid {1}",
                     go->name, Name(config.id));
    engine::GameObject::Destroy(go);
    return false;
  }
  if (layer >= 7) {
    engine::GraphicRaycaster* gr = UIUtil::GetOrAddComponent<engine::GraphicRaycaster>(go);
    // Stays off until Open turns it on, so a preloaded view takes no pointer input.
    gr->SetEnabled(false);
    view->GR = engine::Ref<engine::GraphicRaycaster>(gr);
  } else {
    view->GR.Reset();
  }
  // The template's offsets are saved before ApplySafeArea below can change the rect.
  if (engine::RectTransform* r = view->rect()) {
    view->OriginOffsetMin = r->offsetMin();
    view->OriginOffsetMax = r->offsetMax();
  }
  view->RootTransform = engine::Ref<engine::RectTransform>(container);
  engine::Canvas* canvas = view->GetCanvas();
  canvas->SetOverrideSorting(true);
  canvas->SetSortingLayerID(sortingLayer);
  // Odd layers get their fixed order once, here; even layers get theirs in ShowView on every open.
  if (layer % 2 == 1) canvas->SetSortingOrder(order);
  if (config.hasSafeArea) view->ApplySafeArea();
  // The controller holds the view before OnInit runs, so GetView already works from there.
  ctrl->SetView(view);
  view->OnInit();
  view->OnResize();
  // Loading leaves the view hidden, which is what lets PreloadView call this alone; ShowView
  // enables the canvas.
  canvas->SetEnabled(false);
  return true;
}

void UIMgr::ShowView(ViewControllerBase* ctrl, const UIConfig& config) {
  UIViewBase* view = ctrl ? ctrl->GetView() : nullptr;
  if (!view) return;
  const int layer = ClampLayer(config.layer);
  engine::Canvas* canvas = view->GetCanvas();
  if (layer % 2 == 0) {
    int& counter = LayerOrders[layer - 1];
    canvas->SetSortingOrder(counter);
    // Stops at 32767, so later views on that layer share the top order instead of overflowing.
    if (counter < 32767) ++counter;
  }
  canvas->SetEnabled(true);
}

void UIMgr::UpdateBackStack(const UIConfig& config, bool opening) {
  if (!config.goBack) return;
  // Removing the id before adding it keeps it in the stack once and moves a reopened view to the
  // end.
  BackStack.erase(std::remove(BackStack.begin(), BackStack.end(), config.id), BackStack.end());
  if (opening) BackStack.push_back(config.id);
}

void UIMgr::UpdateMask(const UIConfig& config, bool opening, bool immediate) {
  if (config.bgMode == UIBgMode::None) return;
  const size_t before = MaskedViews.size();
  // The list is updated even while HoldMask is set, so only showing and hiding the mask is held
  // back, not the bookkeeping or its order.
  MaskedViews.erase(std::remove(MaskedViews.begin(), MaskedViews.end(), config.id), MaskedViews.end());
  if (opening) MaskedViews.push_back(config.id);
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (!MaskedViews.empty() && root) {
    int topLayer = -1, topOrder = -32768;
    bool any = false;
    for (ViewId id : MaskedViews) {
      ViewControllerBase* c = GetController(id);
      UIViewBase* v = c ? c->GetView() : nullptr;
      engine::Canvas* canvas = v ? v->CachedCanvas.GetAlive() : nullptr;
      if (!canvas) continue;
      any = true;
      topLayer = std::max(topLayer, canvas->sortingLayerID());
      topOrder = std::max(topOrder, canvas->sortingOrder());
    }
    // One below the highest masked view: with views at 300 and 500 open, the mask goes to 499 and
    // covers the first.
    if (any) root->SetMaskOrder(topLayer, topOrder - 1);
  }
  if (HoldMask || !root) return;
  // The mask is shown or hidden only when the list changes between empty and not empty; a second
  // popup just moves it.
  if (before == 0 && !MaskedViews.empty()) root->ShowMask(config.bgMode, immediate);
  else if (before > 0 && MaskedViews.empty()) root->HideMask(immediate);
}

bool UIMgr::OpenView(ViewId id, const engine::Args& args) { return Open(id, args, false); }
bool UIMgr::OpenViewImmediate(ViewId id, const engine::Args& args) { return Open(id, args, true); }

bool UIMgr::Open(ViewId id, const engine::Args& args, bool immediate) {
  ViewControllerBase* ctrl = GetController(id);
  if (!ctrl) {
    Log::ErrorFormat("UIMgr._open failed, uiid {0} has no ctrl", Name(id));
    return false;
  }
  // A view stays open until its close animation has finished, so a request during that time also
  // ends up here, before the busy check.
  if (ctrl->IsOpen) {
    if (ctrl->TakeOpenWhileOpen(args)) return true;
    Log::WarningFormat("UIMgr._open failed, uiid {0} has been opend", Name(id));
    return false;
  }
  const UIConfig* config = UIConfigTable::Get(id);
  if (!config) {
    Log::ErrorFormat("UIMgr._open failed, no data found of uiid {0}", Name(id));
    return false;
  }
  if (ctrl->IsBusy) {
    Log::InfoFormat("UIMgr._open failed, ui {0} is busy", Name(id));
    return false;
  }
  if (!LoadView(ctrl, *config)) return false;
  // Set before Show, so code that runs from there already sees the view as open.
  ctrl->IsOpen = true;
  UpdateBackStack(*config, true);
  ctrl->SetArgs(args);
  ctrl->Show();
  UIViewBase* view = ctrl->GetView();
  // Show may have left the controller without a view; the open still counts, but nothing is left
  // to display.
  if (!view) return true;
  UpdateMask(*config, true, immediate);
  ShowView(ctrl, *config);
  if (engine::GraphicRaycaster* gr = view->GR.GetAlive()) gr->SetEnabled(true);
  view->OnRefresh();
  view->OnOpen();
  // OnRefresh and OnOpen have already run when the opening animation is started.
  if (!immediate) FrameTask::Start(AnimationTask(id, true, self_), false);
  return true;
}

bool UIMgr::CloseView(ViewId id) { return Close(id, false); }
bool UIMgr::CloseViewImmediate(ViewId id) { return Close(id, true); }

// Shared end of immediate and animated closes. OnClosed comes last, when the open flag and the
// back stack are already cleared, so opening the same view again from there is not refused as
// already open.
void UIMgr::FinishClose(ViewControllerBase* ctrl, const UIConfig& config) {
  UIViewBase* view = ctrl->GetView();
  if (view) {
    view->OnClose();
    if (engine::Canvas* canvas = view->GetCanvas()) canvas->SetEnabled(false);
  }
  ctrl->Hide();
  ctrl->IsOpen = false;
  UpdateBackStack(config, false);
  if (view)
    if (engine::GraphicRaycaster* gr = view->GR.GetAlive()) gr->SetEnabled(false);
  ctrl->OnClosed();
}

bool UIMgr::Close(ViewId id, bool immediate) {
  ViewControllerBase* ctrl = GetController(id);
  if (!ctrl) {
    Log::ErrorFormat("UIMgr._close failed, uiid {0} not registed", Name(id));
    return false;
  }
  if (!ctrl->IsOpen) {
    Log::WarningFormat("UIMgr._close failed, ui {0} is closed, no need to close again", Name(id));
    return false;
  }
  if (ctrl->IsBusy) {
    Log::InfoFormat("UIMgr._close failed, ui {0} is busy", Name(id));
    return false;
  }
  const UIConfig* config = UIConfigTable::Get(id);
  // With nothing to animate or no record, only the controller's state is reset, so the view does
  // not stay marked as open.
  if (!ctrl->GetView() || !config) {
    ctrl->Hide();
    ctrl->IsOpen = false;
    if (config) UpdateBackStack(*config, false);
    ctrl->OnClosed();
    return true;
  }
  // Runs before the animation, so the mask starts to go, or moves to the next popup, while the
  // view is still closing. Returning true for an animated close means that it has begun, not that
  // it is over.
  UpdateMask(*config, false, immediate);
  if (immediate) FinishClose(ctrl, *config);
  else FrameTask::Start(AnimationTask(id, false, self_), false);
  return true;
}

engine::Routine UIMgr::AnimationTask(ViewId id, bool open, std::weak_ptr<UIMgr* const> manager) {
  AnimationGuard guard(id, std::move(manager));
  ViewControllerBase* ctrl = guard.Controller();
  UIViewBase* view = ctrl ? ctrl->GetView() : nullptr;
  if (!view) co_return;
  // The view may be destroyed while the task waits between frames, so it is checked before each
  // step.
  engine::Ref<UIViewBase> viewRef(view);
  {
    engine::Routine anim = open ? view->OpenAnimation() : view->CloseAnimation();
    while (viewRef.GetAlive() && anim.StepNoThrow()) co_yield anim.CurrentWait();
    // A failed animation is logged and treated as ended, so a close still reaches FinishClose and
    // the view cannot stay stuck open.
    if (std::exception_ptr e = anim.TakeError()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        Log::ErrorFormat("UIMgr animation of {0} failed: {1}", Name(id), std::string(ex.what()));
      } catch (...) {
        Log::ErrorFormat("UIMgr animation of {0} failed", Name(id));
      }
    }
  }
  // The busy flag must be cleared before FinishClose, or an open requested from OnClosed would be
  // refused as busy.
  guard.Release();
  if (open) co_return;
  ctrl = guard.Controller();
  const UIConfig* config = UIConfigTable::Get(id);
  // Looked up again after the waits; a view that was closed in the meantime is not finished a
  // second time.
  if (UIMgr* mgr = guard.Manager(); ctrl && config && ctrl->IsOpen && mgr) mgr->FinishClose(ctrl, *config);
}

// Busy views stay open, because Close refuses them even when immediate.
void UIMgr::CloseAllExcept(const std::vector<ViewId>& keep) {
  for (const auto& [id, c] : controllers_)
    if (c->IsOpen && std::find(keep.begin(), keep.end(), id) == keep.end()) Close(id, true);
}

void UIMgr::CloseAllImmediate() {
  // The ids are collected first, so the views to close are fixed before any close callback runs.
  std::vector<ViewId> open;
  for (const auto& [id, c] : controllers_)
    if (c->IsOpen) open.push_back(id);
  for (ViewId id : open) Close(id, true);
}

engine::Routine UIMgr::CloseWhenIdle(ViewId id) {
  while (true) {
    ViewControllerBase* c = UIMgr::Instance().GetController(id);
    if (!c || !c->IsOpen) co_return;
    if (!c->IsBusy) break;
    co_yield engine::NextFrame{};
  }
  // The view is idle here, so Close does not refuse it as busy; the task ends without waiting for
  // the close animation.
  UIMgr::Instance().CloseView(id);
}

engine::Routine UIMgr::CloseAllTask() {
  // Only views open at this moment are waited for; one opened later is left alone.
  std::vector<ViewId> ids;
  for (const auto& [id, c] : controllers_)
    if (c->IsOpen) ids.push_back(id);
  for (ViewId id : ids) Close(id, false);
  while (true) {
    bool anyOpen = false;
    // The manager may be gone after a wait, so it is checked on each pass before its controllers
    // are used.
    if (!UIMgr::HasInstance()) co_return;
    UIMgr& mgr = UIMgr::Instance();
    for (ViewId id : ids) {
      ViewControllerBase* c = mgr.GetController(id);
      if (!c || !c->IsOpen) continue;
      anyOpen = true;
      // Retries a view whose first close was refused because it was busy, for example during its
      // opening animation.
      if (!c->IsBusy) mgr.Close(id, false);
    }
    if (!anyOpen) co_return;
    co_yield engine::NextFrame{};
  }
}

void UIMgr::RefreshAll() {
  // Reaches closed and preloaded views too, since having a view is the only condition.
  for (const auto& [id, c] : controllers_)
    if (UIViewBase* v = c->GetView()) v->OnRefresh();
}

void UIMgr::ResizeAll() {
  for (const auto& [id, c] : controllers_) {
    UIViewBase* v = c->GetView();
    if (!v) continue;
    const UIConfig* config = UIConfigTable::Get(id);
    // Comes before OnResize, so the view lays itself out in the adjusted rect.
    if (config && config->hasSafeArea) v->ApplySafeArea();
    v->OnResize();
  }
}

void UIMgr::PreloadView(ViewId id) {
  ViewControllerBase* c = GetController(id);
  if (!c) {
    Log::ErrorFormat("UIMgr.PreloadUI failed, {0} get ctrl failed", Name(id));
    return;
  }
  const UIConfig* config = UIConfigTable::Get(id);
  if (!config) {
    Log::ErrorFormat("UIMgr.PreloadUI failed, no data found of uiid {0}", Name(id));
    return;
  }
  LoadView(c, *config);
}

void UIMgr::DestroyAll() {
  for (const auto& [id, c] : controllers_) {
    if (UIViewBase* v = c->GetView()) engine::GameObject::Destroy(v->gameObject());
    // Dropping the reference makes the next LoadView instantiate the template again.
    c->ClearView();
  }
}

void UIMgr::SetViewRect(UIViewBase* view, glm::vec2 position, glm::vec2 size) {
  engine::RectTransform* r = view ? view->rect() : nullptr;
  if (!r) return;
  r->SetAnchoredPosition(position);
  r->SetSizeDelta(size);
}

void UIMgr::HandleBackKey() {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  // The key is ignored while input is blocked, which includes every running view animation started
  // with a root present.
  if ((root && root->GetBlockCount() > 0) || BackKeyLocked) return;
  if (AreOnlyViewsOpen(BaseViews)) {
    ViewControllerBase* game = GetController(ViewIds::Game);
    ViewControllerBase* main = GetController(ViewIds::Main);
    if (game && game->IsOpen) {
      if (Port<GameControllerLink>::Get().IsTutorial()) return;
      // An item being dragged is let go before Pause covers the game.
      Port<GameControllerLink>::Get().CancelDrag();
      OpenView<UIViews::Pause>();
    } else if (main && main->IsOpen) {
      OpenView<UIViews::Quit>();
    }
    return;
  }
  if (BackStack.empty()) return;
  const ViewId top = BackStack.back();
  ViewControllerBase* c = GetController(top);
  // The controller is asked first and can keep the view open by returning true.
  if (c && !c->OnBackKey(top)) CloseView(top);
}

void UIMgr::OnUpdate() {
  if (engine::Input::Current().GetKeyUp(engine::KeyCode::Escape)) HandleBackKey();
  // Only open views tick, including those still playing an animation; loaded but closed ones are
  // skipped.
  for (const auto& [id, c] : controllers_)
    if (c->IsOpen)
      if (UIViewBase* v = c->GetView()) v->OnTick();
}
