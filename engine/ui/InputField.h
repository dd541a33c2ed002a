#pragma once
// A single-line (or multi-line) text entry: text, character limit, placeholder, value-changed and
// end-edit listeners. Setting the text from inside a value-changed listener does not call it again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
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

 protected:
  void Update() override;
  void Start() override { Refresh(); }

 private:
  std::string Limit(const std::string& t) const;
  void Refresh();
  std::string text_;
  bool focused_ = false;
  bool notifying_ = false;
};

}  // namespace engine
