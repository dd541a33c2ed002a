#pragma once
// Registers the shared widgets' classes (for their templates).
#include "src/core/res/ComponentRegistry.h"

void RegisterSharedWidgets(ComponentRegistry& registry = ComponentRegistry::Instance());
