/*
 * Gives a view its canvas, its safe-area fit and its bound children, each looked up on demand.
 * Bind tries the typed cache first, then the path map kept here, and searches the object tree
 * last. The insets are measured on the container in RootTransform, so they read zero until the
 * view has been placed under one.
 */
#include "src/core/view/UIViewBase.h"

#include <algorithm>

#include "src/core/Log.h"
#include "src/core/ui/ScreenUtil.h"

engine::Canvas* UIViewBase::GetCanvas() {
  if (engine::Canvas* c = CachedCanvas.GetAlive()) return c;
  engine::Canvas* c = UIUtil::GetOrAddComponent<engine::Canvas>(gameObject());
  CachedCanvas = c;
  return c;
}

engine::Routine UIViewBase::OpenAnimation() { co_return; }
engine::Routine UIViewBase::CloseAnimation() { co_return; }

float UIViewBase::GetTopInset() const {
  engine::RectTransform* root = RootTransform.GetAlive();
  return root ? ScreenUtil::TopInsetFactor() * root->rect().height : 0.f;
}

float UIViewBase::GetBottomInset() const {
  engine::RectTransform* root = RootTransform.GetAlive();
  return root ? ScreenUtil::BottomInsetFactor() * root->rect().height : 0.f;
}

void UIViewBase::ApplySafeArea() {
  engine::RectTransform* r = rect();
  if (!r) return;
  // With a container 2000 units high and a top factor of 0.05 the inset is 100, so an authored top
  // offset of 0 becomes -100.
  r->SetOffsetMax({OriginOffsetMax.x, OriginOffsetMax.y - GetTopInset()});
  r->SetOffsetMin({OriginOffsetMin.x, OriginOffsetMin.y + GetBottomInset()});
}

engine::RectTransform* UIViewBase::rect() const {
  return gameObject() ? dynamic_cast<engine::RectTransform*>(&gameObject()->transform()) : nullptr;
}

engine::GameObject* UIViewBase::FindBound(std::string_view path) {
  // A kept child that has since been destroyed fails GetAlive, so the path is searched again and
  // its entry replaced.
  if (auto it = objects_.find(path); it != objects_.end())
    if (engine::GameObject* go = it->second.GetAlive()) return go;
  engine::GameObject* go = gameObject() ? gameObject()->Find(path) : nullptr;
  std::string p(path);
  if (std::find(boundPaths_.begin(), boundPaths_.end(), p) == boundPaths_.end()) boundPaths_.push_back(p);
  if (!go) {
    if (std::find(missing_.begin(), missing_.end(), p) == missing_.end()) {
      missing_.push_back(p);
      Log::ErrorFormat("UIViewBase bind failed, no child {0} under {1}", p, name());
    }
    return nullptr;
  }
  objects_[p] = go->ref();
  return go;
}

engine::GameObject* UIViewBase::BindObject(std::string_view path) { return FindBound(path); }

void UIViewBase::ForgetBindings() {
  cache_.Clear();
  objects_.clear();
}

void UIViewBase::OnDestroy() {
  OnCleanup();
  ForgetBindings();
}
