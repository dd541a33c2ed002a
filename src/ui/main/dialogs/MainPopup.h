#pragma once
// The common popup pattern of the main screen's dialogs: the panel "main_rect" bounces open
// (GameUtil::PlayOpenAnimation) and closes at once; buttons get their clicks through ZEventListener.
#include <functional>
#include <string_view>

#include "engine/routine/Routine.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIViewBase.h"

class MainPopupView : public UIViewBase {
 public:
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::Routine OpenAnimation() override {
    return main_rect() ? GameUtil::PlayOpenAnimation(main_rect()) : UIViewBase::OpenAnimation();
  }
  engine::Routine CloseAnimation() override {
    return main_rect() ? GameUtil::PlayCloseAnimation(main_rect()) : UIViewBase::CloseAnimation();
  }

 protected:
  // Puts `onClick` on the object at `path` (through its listener, pass-through off).
  template <class View>
  void OnClickOf(std::string_view path, void (View::*method)()) {
    engine::GameObject* go = BindObject(path);
    if (!go) return;
    engine::Ref<View> self(static_cast<View*>(this));
    ZEventListener::Get(go)->OnClick = [self, method] {
      if (View* v = self.GetAlive()) (v->*method)();
    };
  }
};
