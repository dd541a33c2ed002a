/*
 * Binds a widget's listed paths ahead of use; the lookup results are dropped, because the calls
 * themselves fill the binder's caches.
 */
#include "src/core/view/ChildBinder.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

void ChildBinder::BindEach(const std::vector<ChildPath>& paths) {
  // A failed lookup does not stop the loop, so one pass gathers every missing path.
  for (const ChildPath& p : paths) {
    switch (p.kind) {
      case ChildPathKind::Rect:
      case ChildPathKind::Scroll:
        Rect(p.path);
        break;
      case ChildPathKind::RichText:
        Get<engine::RichText>(p.path);
        break;
      case ChildPathKind::Image:
        Get<engine::UIImage>(p.path);
        break;
      case ChildPathKind::Object:
        Object(p.path);
        break;
      case ChildPathKind::Input:
        Get<engine::InputField>(p.path);
        break;
    }
  }
}
