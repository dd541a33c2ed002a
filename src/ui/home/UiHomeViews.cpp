#include "src/ui/home/UiHomeViews.h"

void RegisterUiHomeViews(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
  RegisterEntryBubble(registry);
}
