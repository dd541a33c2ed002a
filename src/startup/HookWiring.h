#pragma once
// Connects the hooks that lower layers leave for the layers above them (a lower library cannot call
// up): countdown texts to the localisation, item flows to the UI manager and the level data, and so on.
namespace HookWiring {
void InstallAll();
}
