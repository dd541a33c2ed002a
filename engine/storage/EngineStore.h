#pragma once
// The engine's key-value store: one per engine, in its data folder (options().storeFile; an empty
// name keeps it in memory), opened on first use and saved when the app pauses or quits.
//
//   engine::StoreOf(engine).SetInt("CurLevel", 3);
#include "engine/core/Engine.h"
#include "engine/storage/KeyValueStore.h"

namespace engine {

KeyValueStore& StoreOf(Engine& engine);

}  // namespace engine
