#pragma once
// A single-line (or multi-line) text entry: text, character limit, placeholder, value-changed and
// end-edit listeners. Setting the text from inside a value-changed listener does not call it again.
// One field has the focus at a time: focusing one ends the edit of the field that had it, and a
// press anywhere else ends it too (through the event system's selected object). While focused, a
// blinking caret stands at the insertion point; typing goes in there, Backspace and Delete take the
// character before or after it, Left/Right move it by one character and Home/End (Up/Down on a single
// line) to either end, as in any desktop field. Focusing puts the caret after the text; an empty
// field hides its placeholder while it is edited, so the caret never stands inside the hint.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Component, public IPointerClickHandler {
 public:
  Ref<TextGraphic> textComponent;
  Ref<TextGraphic> placeholder;
  // Characters (code points); 0 = no limit.
  int characterLimit = 0;
  bool multiLine = false;
  bool readOnly = false;
  // Blinks per second of the caret; it shows for the first half of each blink and again at once
  // after each change of the text.
  float caretBlinkRate = 0.85f;
  float caretWidth = 3.f;

  const std::string& text() const { return text_; }
  // Cuts to the character limit, updates the label and fires onValueChanged when the text changed.
  void SetText(const std::string& t);
  // Sets the text without notifying listeners.
  void SetTextWithoutNotify(const std::string& t);

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& e) override;

  // The insertion point in code points, 0..length.
  int caretPosition() const { return caretPos_; }
  void SetCaretPosition(int cps);

  // The caret's image (made at the first focus, under the text label) and whether it shows now.
  UIImage* caret() const { return caret_.Get(); }
  bool caretShown() const;
  // The insertion point in the text label's rect: x of the caret and the centre of its line,
  // from the label's bottom-left corner.
  glm::vec2 CaretPoint();

 protected:
  void Update() override;
  void Start() override { Refresh(); }
  void OnDisable() override;

 private:
  std::string Limit(const std::string& t) const;
  void Refresh();
  void PlaceCaret();
  void ShowCaret(bool shown);
  void ClampCaret();
  bool LostSelection() const;
  std::string text_;
  int caretPos_ = 0;
  bool focused_ = false;
  bool notifying_ = false;
  Ref<UIImage> caret_;
  double blinkStart_ = 0;
};

}  // namespace engine
