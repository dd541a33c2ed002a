#pragma once
// Goods icons: each goods kind's model (its entity template) rendered offscreen with the engine's
// renderer, under one camera angle and one light for every kind, onto a transparent picture, so the
// interface shows the goods the board shows.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/packer/Placeholders.h"

namespace packer {

class GoodsIconRenderer {
 public:
  static constexpr int kSize = 128;
  // Starts an engine with an offscreen window of the icon's size (no display needed).
  GoodsIconRenderer();
  ~GoodsIconRenderer();
  GoodsIconRenderer(const GoodsIconRenderer&) = delete;
  GoodsIconRenderer& operator=(const GoodsIconRenderer&) = delete;

  // Whether an entity template's tree holds a goods model.
  static bool HasGoodsModel(const nlohmann::json& doc);
  // The first GoodsModel component of a template node's tree (the node itself first), or none.
  static const nlohmann::json* FindGoodsModel(const nlohmann::json& node);
  // The drawing step's version, part of every icon's cache key.
  static std::string StepVersion();
  // What the picture depends on beyond the template's text: the generated mesh of its shape.
  // `byShape` keeps the fingerprints made so far (one per shape) for the caller's run.
  static std::string ModelFingerprint(const std::string& templateText, std::map<std::string, std::string>& byShape);

  // The icon of an entity template, or nothing with a reason (no graphics, no model, bad template).
  std::optional<Pixels> Render(const std::string& templateText, std::string* error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace packer
