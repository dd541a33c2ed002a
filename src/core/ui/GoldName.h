#pragma once
// A label that draws a player name in gold through its own copy of the gold-name material
// ("UI/GoldName": reads "_Border", "_Range" and "_ExtraRange").
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class GoldName : public engine::Component {
 public:
  static constexpr uint32_t kTexCoord1Channel = 1u << 1;
  GoldName();
  void Awake() override;
  void SetText(const std::string& text);
  const std::shared_ptr<engine::Material>& material() const { return material_; }
  bool initialised() const { return initialised_; }
  // The shader the gold material uses, registered on first use.
  static const engine::Shader* GoldShader();

 private:
  void UpdateMaterial();
  std::shared_ptr<engine::Material> material_;
  engine::Ref<engine::RichText> text_;
  engine::Ref<engine::RectTransform> rect_;
  bool initialised_ = false;
};
