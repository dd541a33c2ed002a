#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/text/Utf8.h"

namespace engine {

std::string InputField::Limit(const std::string& t) const {
  std::u32string cps = utf8::Decode(t);
  if (!multiLine) {
    std::u32string one;
    for (char32_t c : cps)
      if (c != '\n' && c != '\r') one += c;
    cps = std::move(one);
  }
  if (characterLimit > 0 && static_cast<int>(cps.size()) > characterLimit) cps.resize(characterLimit);
  return utf8::Encode(cps);
}

void InputField::Refresh() {
  if (TextGraphic* t = textComponent.Get()) t->SetText(EscapeRichText(text_));
  if (TextGraphic* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Limit(t);
  Refresh();
}

void InputField::SetText(const std::string& t) {
  std::string next = Limit(t);
  if (next == text_) return;
  text_ = std::move(next);
  Refresh();
  // A listener that sets the text again is not called back for its own change.
  if (notifying_) return;
  notifying_ = true;
  onValueChanged.Invoke(text_);
  notifying_ = false;
}

void InputField::ActivateInputField() {
  if (readOnly) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) { ActivateInputField(); }

void InputField::Update() {
  if (!focused_) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  Input& in = e->Service<Input>();
  std::string next = text_;
  if (!in.inputString().empty()) next += in.inputString();
  if (in.GetKeyDown(KeyCode::Backspace) && !next.empty()) {
    std::u32string cps = utf8::Decode(next);
    cps.pop_back();
    next = utf8::Encode(cps);
  }
  if (next != text_) SetText(next);
  if (in.GetKeyDown(KeyCode::Return) && !multiLine) DeactivateInputField();
}

}  // namespace engine
