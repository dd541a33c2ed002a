#pragma once
// The floating message any view or manager asks for: send GameEvents::OnMainPop with a PopParam
// (the main view shows it on the current page), or show it on the view root's own pop
// (UIViewRoot::ShowCommonPop). The pop's component (UICommonPop, on the root of the UI_COMMON_POP
// template) derives from CommonPopBase.

//
//   PopParam pop;
//   pop.text = "NoInternetPop";
//   pop.isKey = true;
//   GameEvents::Send(GameEvents::OnMainPop{pop});

#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/core/PopParam.h"
#include "engine/ui/Canvas.h"

class CommonPopBase : public engine::Component {
 public:
  // Takes the interface camera and binds the pop's children.
  virtual void Init(engine::UICamera* camera) {}
  virtual void SetPosition(float x, float y) {}
  virtual void Show(const PopParam& param) {}
  virtual void Hide() {}
};
