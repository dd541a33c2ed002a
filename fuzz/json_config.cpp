// The JSON configuration documents over arbitrary text: a section loaded from it, a packaged
// section merged with it as a remote value, and every node read the way the game reads them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/config/GlboalConfigData.h"
#include "src/core/config/JsonConfigMerger.h"
#include "src/player/config/GlobalConfigMgr.h"

namespace {
constexpr std::string_view kPackaged =
    R"({"misc":{"coins":[1,2,3],"rate":0.5,"name":"x","on":true,"nested":{"a":{"b":1}}},"top":7})";

// Reads every node below `node` with each typed reader, by key and by array index.
void ReadAll(const GlboalConfigData& node, int depth) {
  (void)node.GetInt();
  (void)node.GetFloat();
  (void)node.GetString();
  (void)node.GetBool();
  if (depth > 300 || node.IsNone()) return;
  if (auto items = node.GetArray()) {
    for (const auto& item : *items) ReadAll(item, depth + 1);
    (void)node.Item("0");
    (void)node.Item("-1");
    (void)node.Item("99999999999");
  } else if (node.IsObject()) {
    for (auto it = node.Node()->begin(); it != node.Node()->end(); ++it) ReadAll(node.Item(it.key()), depth + 1);
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  Log::enabled() = true;  // the parse failure lines are built and written (to nowhere)
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  if (auto parsed = JsonConfigMerger::Parse(text)) {
    GlboalConfigData whole = GlboalConfigData::FromJson(*parsed);
    ReadAll(whole, 0);
    nlohmann::json target = nlohmann::json::parse(kPackaged);
    JsonConfigMerger::MergeObjects(&target, &*parsed);
  }

  // The remote path: a packaged section, then the text merged over it.
  GameContext::Current().Destroy<GlobalConfigMgr>();  // a fresh manager for each input
  auto& mgr = GlobalConfigMgr::Instance();
  mgr.LoadSection(OnlineParamSection::misc_config, kPackaged, true);
  mgr.ApplyRemote({{"misc_config", text}});
  ReadAll(mgr.Get(OnlineParamSection::misc_config, {"misc"}), 0);
  ReadAll(mgr.Get(OnlineParamSection::misc_config, {"top"}), 0);
  if (const JsonConfigMerger* section = mgr.GetSection(OnlineParamSection::misc_config)) {
    for (const char* key : {"misc", "top", "added", ""}) ReadAll(section->Item(key), 0);
  }

  // The bounded parser itself, with and without exceptions.
  nlohmann::json quiet = engine::ParseJson(text, false);
  if (!quiet.is_discarded()) (void)quiet.dump();
  return 0;
}
