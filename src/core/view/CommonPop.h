#pragma once
// The floating message any view or manager asks for: dispatch GameEventId::OnMainPop with a
// PopParam as the only argument (the main view shows it on the current page), or show it on the
// view root's own pop (UIViewRoot::ShowCommonPop). The pop's component (UICommonPop, on the root
// of the UI_COMMON_POP template) derives from CommonPopBase.
//
//   PopParam pop;
//   pop.text = "NoInternetPop";
//   pop.isKey = true;
//   ZEventSystem::DispatchEvent(GameEventId::OnMainPop, engine::Args{std::any(pop)});
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

// What to show and where. The default value is legal: an empty text at the pop's own height.
struct PopParam {
  // Object whose world position gives the message's height (may be absent).
  engine::Ref<engine::Transform> target;
  // World position used instead of `target` when `useWorldPos` is set.
  glm::vec3 worldPos{0.f};
  bool useWorldPos = false;
  // A localisation key when `isKey` is set, else a text shown as it is (never read as markup).
  std::string text;
  bool isKey = false;
  // Format arguments of the localised text ({0}-style); texts among them are shown as they are.
  engine::Args args;
};

class CommonPopBase : public engine::Component {
 public:
  // Takes the interface camera and binds the pop's children.
  virtual void Init(engine::UICamera* camera) {}
  virtual void SetPosition(float x, float y) {}
  virtual void Show(const PopParam& param) {}
  virtual void Hide() {}
};
