/*
 * Handles the name popup: it filters text while the player types, then validates and stores the
 * name on confirm. Each edit goes through OnInputChanged, which writes the filtered text back to
 * the field. OnConfirmClick repeats the character check on the trimmed name, adds the length and
 * word checks, and only then saves, dispatches the name-change event and closes. The input mode
 * chooses the texts and decides whether the change is counted.
 */
#include "src/ui/main/profile/UIChangeNameView.h"

#include "engine/text/Utf8.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnNameChange.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/NameFilter.h"
#include "src/core/util/GameUtilData.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"

void UIChangeNameView::OnInit() {
  bg_close_go();
  tittle_tmpu();
  desc_tmpu();
  confirm_tmpu();
  show_notice_rect();
  if (engine::InputField* input = name_tinput()) {
    input->characterLimit = kCharacterLimit;
    // The field draws the typed text through this label and the hint through the other; both are
    // separate children of the template.
    if (engine::RichText* label = name_text_tmpu()) input->textComponent = engine::Ref<engine::TextGraphic>(label);
    if (engine::RichText* hint = name_hint_tmpu()) input->placeholder = engine::Ref<engine::TextGraphic>(hint);
  }
  OnClickOf("bg_close_go", &UIChangeNameView::Close);
  OnClickOf("main_rect/close_btn", &UIChangeNameView::OnCloseClick);
  OnClickOf("main_rect/confirm_btn", &UIChangeNameView::OnConfirmClick);
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UIChangeNameView::OnRefresh() {
  // The texts depend on inputMode_, and SetInputMode does not redraw them, so the mode has to be
  // set before this runs.
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(tittle_tmpu(), inputMode_ ? "InputNameTittle" : "ChangeNameTittle");
  lang.SetText(desc_tmpu(), inputMode_ ? "InputNameDesc" : "ChangeNameDesc");
  lang.SetText(name_hint_tmpu(), "ChangeNameHint");
  lang.SetText(confirm_tmpu(), "ChangeNameConfirm");
}

void UIChangeNameView::OnOpen() {
  engine::InputField* input = name_tinput();
  if (!input) return;
  // Listeners are cleared before the text is emptied, so the reset does not reach a handler left
  // from an earlier opening.
  input->onValueChanged.Clear();
  input->SetText("");
  engine::Ref<UIChangeNameView> self(this);
  inputListener_ = input->onValueChanged.Add([self](const std::string& text) {
    if (UIChangeNameView* v = self.GetAlive()) v->OnInputChanged(text);
  });
}

void UIChangeNameView::OnClose() {
  if (engine::InputField* input = name_tinput()) input->onValueChanged.Clear();
  inputListener_ = 0;
}

void UIChangeNameView::OnInputChanged(const std::string& text) {
  bool allAllowed = true;
  const std::string stripped = GameUtil::StripDisallowedChars(text, allAllowed, false);
  // Text is written back only if something was removed: "An#n" becomes "Ann" with one notice,
  // while "Ann" leaves the field untouched.
  if (allAllowed) return;
  if (engine::InputField* input = name_tinput()) input->SetText(stripped);
  ShowNotice("NameCharacterNotSupport");
}

void UIChangeNameView::ShowNotice(const std::string& key) {
  PopParam p;
  if (engine::RectTransform* at = show_notice_rect()) p.target = engine::Ref<engine::Transform>(at);
  p.useWorldPos = false;
  p.text = key;
  // Marks the text as a localisation key rather than finished wording, so callers pass keys such
  // as "NameTooShort".
  p.isKey = true;
  GameEvents::Send(GameEvents::OnMainPop{p});
}

void UIChangeNameView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UIChangeNameView::Close() { UIMgr::Instance().CloseView(ViewIds::ChangeName); }

void UIChangeNameView::ClearInput() {
  if (engine::InputField* input = name_tinput()) input->SetText("");
}

void UIChangeNameView::OnConfirmClick() {
  GameUtil::PlayButtonClick();
  engine::InputField* input = name_tinput();
  const std::string name = Trim(input ? input->text() : std::string());
  // A field holding only blanks trims to nothing and counts as cancelling: the popup closes with
  // no notice and nothing is saved.
  if (name.empty()) {
    Close();
    return;
  }
  bool refused = false;
  // A failed check does not return at once, so the next one can still add its notice: "#1" is both
  // too short and has a character outside the set. The checks use the local copy, so clearing the
  // field does not affect them.
  if (Utf16Length(name) < kMinLength) {
    ClearInput();
    ShowNotice("NameTooShort");
    refused = true;
  }
  bool allAllowed = true;
  GameUtil::StripDisallowedChars(name, allAllowed, false);
  if (!allAllowed) {
    ClearInput();
    ShowNotice("NameCharacterNotSupport");
    refused = true;
  }
  std::string checked;
  // A true result means the name is refused.
  if (NameFilter::Instance().Check(name, checked, 1, true, false, "*")) {
    ClearInput();
    ShowNotice("NameHasBadWord");
    return;
  }
  if (refused) return;
  // An unchanged name goes no further, so it neither uses up the change count nor dispatches an
  // event.
  if (name == PlayerDataStore::GetString(PlayerDataKey::Name)) return;

  PlayerDataStore::SetString(PlayerDataKey::Name, name);
  // The name is captured by value, so the callback does not depend on this function's local
  // variable.
  SDKInterface::SetTa([name](TaProperties& p) { p.Add("u_player_name", std::string_view(name)); });
  // Fire and forget: the service layer queues the save behind its login.
  VelmoraHelper::GetInstance().SaveData({VelmoraDefine::StringDataField{"Name", name}});
  // A change takes the count from 0 to 1, at which point the short profile hides its edit button
  // and refuses another. A first name leaves it at 0, so that player still has one change.
  if (!inputMode_) PlayerDataStore::SetInt(PlayerDataKey::ChangeNameCount, PlayerDataStore::GetInt(PlayerDataKey::ChangeNameCount) + 1);
  // Dispatched after the name and the count are stored, so listeners that read PlayerDataStore get
  // the new values.
  ZEventSystem::DispatchEvent(GameEventIds::OnNameChange);
  Close();
}

std::string UIChangeNameView::Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  // The range [b, e) shrinks from both ends: " Ann \n" gives "Ann", and for text of blanks only b
  // meets e and the result is empty.
  size_t b = 0, e = text.size();
  while (b < e && space(text[b])) ++b;
  while (e > b && space(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

int UIChangeNameView::Utf16Length(std::string_view text) {
  int n = 0;
  // Code points above 0xFFFF take a surrogate pair in UTF-16, so one letter plus one emoji counts
  // as 1 + 2 = 3.
  for (char32_t c : engine::utf8::Decode(text)) n += c > 0xFFFF ? 2 : 1;
  return n;
}

void RegisterChangeNameView(ComponentRegistry& registry) {
  // Other views may need the same component, so it is registered only if the name is still free.
  if (!registry.Has("InputField")) registry.Register<engine::InputField>("InputField");
  registry.Register<UIChangeNameView>("UIChangeNameView");
  ViewRegistry::Register<ChangeNameViewController>(ViewIds::ChangeName);
}
