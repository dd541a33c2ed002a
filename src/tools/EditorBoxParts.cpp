#include "src/tools/EditorBoxParts.h"

#include <algorithm>
#include <cstdio>

#include <glm/vec4.hpp>

#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"

engine::Color EditorBoxPart::LabelColour(bool overridden) {
  return overridden ? engine::Color(1.f, 0.15f, 0.15f, 1.f) : engine::Color(0.1f, 0.8f, 0.2f, 1.f);
}

void EditorBoxPart::ShowText(engine::TextMesh* label, std::string text, bool overridden) {
  if (!label) return;
  label->SetText(std::move(text));
  const float alpha = label->color.a;
  label->color = LabelColour(overridden);
  label->color.a = alpha;
}

void EditorSwitchBoxTime::Show(int value, bool overridden) {
  const int s = std::max(0, value);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
  ShowText(TimeTmp(), text, overridden);
}

namespace {

bool ReadColour(engine::Color& out, const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  out = engine::Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>());
  return true;
}

}  // namespace

void RegisterEditorBoxParts(ComponentRegistry& registry) {
  if (!registry.Has("SpriteRenderer"))
    registry.Register<engine::SpriteRenderer>("SpriteRenderer")
        .Setter("editorSprite",
                [](engine::SpriteRenderer& r, const nlohmann::json& j) {
                  if (!j.is_string()) return false;
                  ResMgr* res = ResMgr::InstanceIfAlive();
                  r.SetSprite(res ? res->GetEditorSprite(j.get<std::string>()) : nullptr);
                  return true;
                })
        .Setter("color", [](engine::SpriteRenderer& r, const nlohmann::json& j) { return ReadColour(r.color, j); });
  if (!registry.Has("TextMesh"))
    registry.Register<engine::TextMesh>("TextMesh")
        .Setter("text",
                [](engine::TextMesh& t, const nlohmann::json& j) {
                  if (!j.is_string()) return false;
                  t.SetText(j.get<std::string>());
                  return true;
                })
        .Field("characterSize", &engine::TextMesh::characterSize)
        .Setter("color", [](engine::TextMesh& t, const nlohmann::json& j) { return ReadColour(t.color, j); });
  registry.Register<EditorLockBoxChain>("EditorLockBoxChain")
      .Field("ChainSp", &EditorLockBoxChain::chainSpPath)
      .Field("CircleSp", &EditorLockBoxChain::circleSpPath)
      .Field("LockRountTmp", &EditorLockBoxChain::lockRountTmpPath);
  registry.Register<EditorRoundBoxTimes>("EditorRoundBoxTimes")
      .Field("TimesBg", &EditorRoundBoxTimes::platePath)
      .Field("TimesTmp", &EditorRoundBoxTimes::labelPath);
  registry.Register<EditorSingleBoxPro>("EditorSingleBoxPro")
      .Field("Bg", &EditorSingleBoxPro::platePath)
      .Field("CountTmp", &EditorSingleBoxPro::labelPath);
  registry.Register<EditorSwitchBoxTime>("EditorSwitchBoxTime")
      .Field("Bg", &EditorSwitchBoxTime::platePath)
      .Field("TimeTmp", &EditorSwitchBoxTime::labelPath);
}
