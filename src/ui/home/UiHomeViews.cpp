#include "src/ui/home/UiHomeViews.h"

void RegisterUiHomeViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterStandIn<UIMainEntryBubbleView, MainEntryBubbleViewController>(registry, ViewId::ShowEntryBubble, "UIMainEntryBubbleView");
}
