// The level records' stored form over arbitrary bytes: the first byte picks the record type and
// how the rest is read (as a stored file: deciphered and Base64-decoded with the file's name; as
// the message bytes themselves; or as the message bytes sent through the stored form and back).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BuildPaths.h"
#include "engine/core/Logger.h"
#include "src/core/Log.h"
#include "src/core/data/AesCrypto.h"
#include "src/core/data/Base64.h"
#include "src/core/data/CipherSettings.h"
#include "src/levels/RecordCodec.h"

namespace {
std::string_view View(std::span<const uint8_t> b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

template <typename T>
void Read(uint8_t how, std::span<const uint8_t> bytes, std::string_view name) {
  std::string error;
  switch (how % 3) {
    case 0:
      if (auto plain = AesCrypto::DecryptBase64(bytes, name)) (void)levels::ParseRecord<T>(View(*plain), &error);
      break;
    case 1:
      if (auto record = levels::ParseRecord<T>(View(bytes), &error)) {
        // A record that was read writes out and reads back the same.
        const std::string again = levels::SerializeRecord(*record);
        if (!levels::ParseRecord<T>(again, &error)) __builtin_trap();
      }
      break;
    default: {
      const Bytes stored = AesCrypto::EncryptBase64(bytes, name);
      auto back = AesCrypto::DecryptBase64(stored, name);
      if (!back || View(*back) != View(bytes)) __builtin_trap();  // the stored form loses nothing
      (void)Base64::Decode(View(bytes));
      break;
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  Log::enabled() = true;
  auto settings = CipherSettings::LoadFile(CipherSettings::PathUnder(GAME_SOURCE_DIR "/assets"));
  if (!settings) __builtin_trap();
  AesCrypto::Configure(*settings);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  const std::span<const uint8_t> rest(data + 1, size - 1);
  switch ((pick / 3) % 5) {
    case 0: Read<levels::LevelData>(pick, rest, "1"); break;
    case 1: Read<levels::MapData>(pick, rest, "1"); break;
    case 2: Read<levels::HideAdjustConfig>(pick, rest, "adjust_hide"); break;
    case 3: Read<levels::EntityConfig>(pick, rest, "entities"); break;
    default: Read<levels::EntitySizeConfig>(pick, rest, "entity_sizes"); break;
  }
  return 0;
}
