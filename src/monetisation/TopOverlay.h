#pragma once
// The full-screen overlays this subsystem shows for the platform's own screens (the simulated ad,
// the simulated store's dialog): a template with its own canvas drawn above every view and taking
// every tap while it is open.
#include "engine/core/GameObject.h"

// The template (a path below the packed templates folder) made above every view: under the view
// root's top container when there is one (on the highest interface sorting layer), else as a
// canvas of its own laid out for 1080 x 1920. Null, with a log line, when the template is missing.
engine::GameObject* InstantiateTopOverlay(const char* templatePath, int sortingOrder);
