#pragma once
// Text labels. `Text` is the plain label (font, size, best fit, optional rich text); `RichText` is the
// rich label (always rich: colour, size, font with material and inline sprites; auto-sizing). Both lay
// out through engine/text. Text from outside goes in through EscapeRichText so it cannot inject tags.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Named sets of inline sprites for <sprite="Set" index=N> and <sprite name="X">.
class InlineSpriteAssets {
 public:
  static void Register(const std::string& set, std::vector<std::shared_ptr<Sprite>> sprites);
  static void Clear();
  // By set and index, else by sprite name across all sets (or in the default set "").
  static std::shared_ptr<Sprite> Find(const RichSpan& tag);
};

class TextGraphic : public MaskableGraphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);

  std::shared_ptr<Font> font() const { return font_; }
  void SetFont(std::shared_ptr<Font> f);
  float fontSize() const { return fontSize_; }
  void SetFontSize(float s);
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool wrap() const { return wrap_; }
  void SetWrap(bool w);

  // Preferred size at the current settings (width: no wrapping; height: wrapped at the rect's width).
  float preferredWidth();
  float preferredHeight();
  // The result of the last layout (kept until the text, a setting or the rect's size changes; a colour
  // change keeps it). Its colours are relative to the label's colour (see TintLaidOutColor).
  const TextLayoutResult& layout();
  // Times the text was laid out (tests: a colour fade keeps one layout).
  int layoutRuns() const { return layoutRuns_; }
  // Size used after auto-size / best fit.
  float renderedFontSize() { return layout().fontSize; }
  // Renders `chars` at the size the current text lays out at, ahead of use. A label whose text keeps
  // changing during play (a countdown) then never renders a new glyph in the middle of a frame.
  void PrepareGlyphs(const std::string& chars);
  // Sizes the mesh for texts of up to `glyphs` glyphs of one atlas page, so that a label given a
  // longer text than it had before (a pooled row's) builds its mesh without growing it.
  void ReserveGlyphs(size_t glyphs) { ReserveMesh(glyphs * 4, glyphs * 6); }

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  void Invalidate();
  bool richText_ = true;
  bool autoSize_ = false;
  float minSize_ = 10.f, maxSize_ = 40.f;

 private:
  TextSettings Settings() const;
  std::string text_;
  std::shared_ptr<Font> font_;
  float fontSize_ = 36.f;
  TextAlignment alignment_ = TextAlignment::UpperLeft;
  float lineSpacing_ = 1.f;
  bool wrap_ = true;
  TextLayoutResult layout_;
  bool layoutValid_ = false;
  glm::vec2 layoutBox_{-1.f};
  const Material* layoutMaterial_ = nullptr;
  int layoutRuns_ = 0;
};

// The plain text label.
class Text : public TextGraphic {
 public:
  Text() { richText_ = true; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool v) { richText_ = v; Invalidate(); }
  bool resizeTextForBestFit() const { return autoSize_; }
  void SetResizeTextForBestFit(bool v) { autoSize_ = v; Invalidate(); }
  int resizeTextMinSize() const { return static_cast<int>(minSize_); }
  void SetResizeTextMinSize(int v) { minSize_ = static_cast<float>(v); Invalidate(); }
  int resizeTextMaxSize() const { return static_cast<int>(maxSize_); }
  void SetResizeTextMaxSize(int v) { maxSize_ = static_cast<float>(v); Invalidate(); }
};

// The rich text label.
class RichText : public TextGraphic {
 public:
  RichText() { richText_ = true; }
  bool enableAutoSizing() const { return autoSize_; }
  void SetEnableAutoSizing(bool v) { autoSize_ = v; Invalidate(); }
  float fontSizeMin() const { return minSize_; }
  void SetFontSizeMin(float v) { minSize_ = v; Invalidate(); }
  float fontSizeMax() const { return maxSize_; }
  void SetFontSizeMax(float v) { maxSize_ = v; Invalidate(); }
  bool enableWordWrapping() const { return wrap(); }
  void SetEnableWordWrapping(bool v) { SetWrap(v); }
};

}  // namespace engine
