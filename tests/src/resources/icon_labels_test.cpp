// No text stands in for an icon: a label of a template whose whole text is one or two symbol
// characters (a note, a star, an envelope, an arrow, "Aa", "i", a close "X") is an icon drawn as text, and the
// interface draws its icons as sprites (the SVG set, or the Material Icons glyphs of words.json).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "tests/support/IconLabelRule.h"

namespace {

namespace fs = std::filesystem;

using icon_labels::StandsForAnIcon;

void Walk(const nlohmann::json& node, const std::string& path, std::vector<std::string>& found) {
  if (!node.is_object()) return;
  const std::string here = path.empty() ? node.value("name", std::string()) : path + "/" + node.value("name", std::string());
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (const auto& comp : *c) {
      const std::string cls = comp.value("class", std::string());
      if (cls != "Text" && cls != "RichText") continue;
      if (!comp.contains("fields") || !comp["fields"].is_object()) continue;
      const auto& f = comp["fields"];
      if (f.contains("text") && f["text"].is_string() && StandsForAnIcon(f["text"].get<std::string>()))
        found.push_back(here + " \"" + f["text"].get<std::string>() + "\"");
    }
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (const auto& child : *ch) Walk(child, here, found);
}

TEST(IconLabels, TheRuleTellsIconStandInsFromText) {
  for (const char* icon : {"♪", "★", "✉", "Aa", "§", "▶", "✕", "∞", "+", "i", "X", " ⌂ "})
    EXPECT_TRUE(StandsForAnIcon(icon)) << icon;
  for (const char* text : {"", "OK", "12", "x2", "+5", "关", "设置", "Ок", "Play", "99+"})
    EXPECT_FALSE(StandsForAnIcon(text)) << text;
}

TEST(IconLabels, NoTemplateLabelIsALoneSymbolStandingForAnIcon) {
  std::vector<std::string> found;
  int templates = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(GAME_SOURCE_DIR) / "assets/templates")) {
    if (e.path().extension() != ".json" || e.path().parent_path().filename() == "entities") continue;
    std::ifstream in(e.path());
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) continue;
    ++templates;
    std::vector<std::string> here;
    Walk(doc.value("root", nlohmann::json::object()), "", here);
    for (const auto& h : here) found.push_back(fs::relative(e.path(), GAME_SOURCE_DIR).string() + ": " + h);
  }
  EXPECT_GT(templates, 50);
  for (const auto& f : found) ADD_FAILURE() << f << " is an icon drawn as text; use an icon sprite";
}

}  // namespace
