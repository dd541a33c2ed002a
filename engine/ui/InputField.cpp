#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/text/Utf8.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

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

void InputField::ClampCaret() {
  caretPos_ = std::clamp(caretPos_, 0, static_cast<int>(utf8::Decode(text_).size()));
}

void InputField::SetCaretPosition(int cps) {
  caretPos_ = cps;
  ClampCaret();
  blinkStart_ = Time::unscaledTimeAsDouble();
  if (focused_) PlaceCaret();
}

void InputField::Refresh() {
  ClampCaret();
  if (TextGraphic* t = textComponent.Get()) t->SetText(EscapeRichText(text_));
  if (TextGraphic* p = placeholder.Get()) p->gameObject()->SetActive(text_.empty() && !focused_);
  // A change shows the caret at once, where the text now ends.
  blinkStart_ = Time::unscaledTimeAsDouble();
  if (focused_) PlaceCaret();
}

glm::vec2 InputField::CaretPoint() {
  TextGraphic* t = textComponent.Get();
  RectTransform* rt = t ? t->rectTransform() : nullptr;
  if (!rt) return {0, 0};
  const TextLayoutResult& lr = t->layout();
  const glm::vec2 box{rt->rect().width, rt->rect().height};
  const float size = lr.fontSize > 0 ? lr.fontSize : t->fontSize();
  const int col = static_cast<int>(t->alignment()) % 3;
  const int row = static_cast<int>(t->alignment()) / 3;
  const float last = lr.lineWidths.empty() ? 0.f : lr.lineWidths.back();
  float x = last;
  if (col == 1) x = (box.x + last) * 0.5f;
  else if (col == 2) x = box.x;
  // Inside the text, the caret stands left of what follows it on the last line by that part's width.
  const std::u32string cps = utf8::Decode(text_);
  const int at = std::clamp(caretPos_, 0, static_cast<int>(cps.size()));
  if (at < static_cast<int>(cps.size())) {
    std::u32string after = cps.substr(at);
    if (size_t nl = after.find(U'\n'); nl != std::u32string::npos) after.resize(nl);
    TextSettings s;
    s.font = t->font();
    s.fontSize = size;
    s.wrap = false;
    s.box = box;
    x -= std::min(last, MeasureText(EscapeRichText(utf8::Encode(after)), s).x);
  }
  // The text block as the layout places it; an empty text is one line of the font's height.
  const int lines = std::max(1, lr.lineCount);
  const float lineHeight = lr.lineCount > 0 && lr.height > 0 ? lr.height / lr.lineCount : size * 1.2f;
  const float height = lineHeight * lines;
  float top = box.y;
  if (row == 1) top = (box.y + height) * 0.5f;
  else if (row == 2) top = height;
  return {std::clamp(x, 0.f, std::max(0.f, box.x)), top - height + lineHeight * 0.5f};
}

void InputField::PlaceCaret() {
  TextGraphic* t = textComponent.Get();
  if (!t) return;
  UIImage* c = caret_.Get();
  if (!c) {
    GameObject* go = UISystem::CreateUIObject("Caret", t->gameObject());
    c = go->AddComponent<UIImage>();
    c->raycastTarget = false;
    caret_ = Ref<UIImage>(c);
  }
  RectTransform* rt = c->rectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetPivot({0.5f, 0.5f});
  const float size = t->layout().fontSize > 0 ? t->layout().fontSize : t->fontSize();
  rt->SetSizeDelta({caretWidth, std::round(size * 1.1f)});
  rt->SetAnchoredPosition(CaretPoint());
  c->SetColor(t->color());
}

void InputField::ShowCaret(bool shown) {
  if (UIImage* c = caret_.Get())
    if (c->gameObject()->activeSelf() != shown) c->gameObject()->SetActive(shown);
}

bool InputField::caretShown() const {
  const UIImage* c = caret_.Get();
  return c && c->gameObject()->activeInHierarchy();
}

void InputField::OnDisable() { ShowCaret(false); }

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Limit(t);
  caretPos_ = static_cast<int>(utf8::Decode(text_).size());
  Refresh();
}

void InputField::SetText(const std::string& t) {
  std::string next = Limit(t);
  if (next == text_) return;
  text_ = std::move(next);
  caretPos_ = static_cast<int>(utf8::Decode(text_).size());
  Refresh();
  // A listener that sets the text again is not called back for its own change.
  if (notifying_) return;
  notifying_ = true;
  onValueChanged.Invoke(text_);
  notifying_ = false;
}

void InputField::ActivateInputField() {
  if (readOnly || focused_) return;
  // The field that had the focus ends its edit before this one takes the keys.
  if (Engine::CurrentOrNull()) {
    EventSystem& es = EventSystem::Current();
    if (GameObject* sel = es.currentSelectedGameObject.Get())
      if (InputField* other = sel->GetComponent<InputField>(); other && other != this) other->DeactivateInputField();
    es.SetSelectedGameObject(gameObject());
  }
  focused_ = true;
  caretPos_ = static_cast<int>(utf8::Decode(text_).size());
  Refresh();
  ShowCaret(true);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  ShowCaret(false);
  Refresh();
  if (Engine::CurrentOrNull()) {
    EventSystem& es = EventSystem::Current();
    if (es.currentSelectedGameObject.Get() == gameObject()) es.SetSelectedGameObject(nullptr);
  }
  onEndEdit.Invoke(text_);
}

bool InputField::LostSelection() const {
  if (!Engine::CurrentOrNull()) return false;
  return EventSystem::Current().currentSelectedGameObject.Get() != gameObject();
}

void InputField::OnPointerClick(PointerEventData& e) { ActivateInputField(); }

void InputField::Update() {
  if (!focused_) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  // A press on anything else (another field, a button, the bare screen) selected that instead.
  if (LostSelection()) {
    DeactivateInputField();
    return;
  }
  Input& in = e->Service<Input>();
  std::u32string cps = utf8::Decode(text_);
  int at = std::clamp(caretPos_, 0, static_cast<int>(cps.size()));
  const int before = at;
  if (!in.inputString().empty()) {
    const std::u32string typed = utf8::Decode(in.inputString());
    cps.insert(at, typed);
    at += static_cast<int>(typed.size());
  }
  if (in.GetKeyDown(KeyCode::Backspace) && at > 0) cps.erase(--at, 1);
  if (in.GetKeyDown(KeyCode::Delete) && at < static_cast<int>(cps.size())) cps.erase(at, 1);
  if (in.GetKeyDown(KeyCode::LeftArrow) && at > 0) --at;
  if (in.GetKeyDown(KeyCode::RightArrow) && at < static_cast<int>(cps.size())) ++at;
  if (in.GetKeyDown(KeyCode::Home) || (!multiLine && in.GetKeyDown(KeyCode::UpArrow))) at = 0;
  if (in.GetKeyDown(KeyCode::End) || (!multiLine && in.GetKeyDown(KeyCode::DownArrow))) at = static_cast<int>(cps.size());
  std::string next = Limit(utf8::Encode(cps));
  if (next != text_) {
    // SetText puts the caret at the end; the edit's own insertion point is put back after it (the
    // limit may have cut what was typed).
    SetText(next);
    caretPos_ = at;
    ClampCaret();
    Refresh();
  } else if (at != before) {
    SetCaretPosition(at);
  }
  if (in.GetKeyDown(KeyCode::Return) && !multiLine) {
    DeactivateInputField();
    return;
  }
  // The label may have been laid out again (a resize, a new font size): the caret follows it.
  PlaceCaret();
  const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0.0;
  const double since = Time::unscaledTimeAsDouble() - blinkStart_;
  ShowCaret(period <= 0 || std::fmod(std::max(0.0, since), period) < period * 0.5);
}

}  // namespace engine
