#pragma once
#include "engine/core/Component.h"

// A component with no state that does nothing.
class EmptyComponent : public engine::Component {};
