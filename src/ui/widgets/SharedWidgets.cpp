#include "src/ui/widgets/SharedWidgets.h"

#include "src/core/view/StandInView.h"

void RegisterSharedWidgets(ComponentRegistry& registry) {
  RegisterViewBasics(registry);
}
