#pragma once
// What the popups around a level share: the list of bound paths a view test checks against the
// template, the nine difficulty sprites set in the template with the title materials that go with
// them, tap wiring through a weak handle, and routines that must outlive a popup's close (they run
// on the view root).
//
//   class UIFailView : public UIDifficultyPopup { ... };
//   ApplyDifficulty(d, main_img, close_img, inner_img);
//   title->SetText(UIUtil::FontTag(text, DifficultyTitleMaterial(d)));
//   RegisterDifficultyFields(registry.Register<UIFailView>("UIFailView"));
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/text/RichText.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIViewBase.h"
#include "src/levels/LevelRevivePort.h"

class UIGameLoseNode;

enum class BindKind { Rect, RichText, Image, Object, Skeleton };
struct BindPath {
  const char* path;
  BindKind kind;
};

// 0 normal, 1 hard, any other value super hard.
const char* DifficultyTitleMaterial(int difficulty);
// "HardLevelDesc" for 1, else "SuperHardLevelDesc".
const char* DifficultyWarningKey(int difficulty);
// The sprite of that name from the catalogue; nothing for an empty name or without a catalogue.
void SetSpriteByName(engine::UIImage* image, const std::string& name);
// Lays an icon and its left-aligned label out as one line centred on their row (the row's centre
// is x = 0): however long the label is in the language, the pair stays centred. The label keeps its
// box; only its start moves.
void CentreIconAndLabel(engine::RectTransform* icon, engine::RichText* label, float gap = 12.f);
// The life a lost or quit level costs: the heart and its "-1", or, while infinite lives run (no
// life is taken then), the infinite-lives heart without the "-1". `desc` (may be null) gets
// `lossKey` or "InfiniteLifeNoLossDesc".
void ShowLifeAtStake(engine::UIImage* heart, engine::RichText* minusOne, engine::RichText* desc = nullptr,
                     const char* lossKey = nullptr);
// Starts the routine on the view root, which outlives every popup.
void RunOnViewRoot(engine::Routine routine);

// The rows of a loss list below `parent`: made from their template while there are fewer rows than
// entries and kept for the next open; side by side and centred; the rows beyond the list hidden.
void ShowLoseRows(engine::RectTransform* parent, std::vector<UIGameLoseNode*>& rows,
                  const std::vector<LoseShowEntry>& list);

// A tap on `go` calls the view's method while the view lives.
template <class View>
void OnClick(engine::GameObject* go, View* view, void (View::*method)()) {
  if (!go) return;
  engine::Ref<View> self(view);
  ZEventListener::Get(go)->OnClick = [self, method] {
    if (View* v = self.GetAlive()) (v->*method)();
  };
}

// A popup styled by the level's difficulty: the panel, its close button and its inner panel.
class UIDifficultyPopup : public UIViewBase {
 public:
  // Sprite names set in the template, by difficulty.
  std::string NormalBg, HardBg, SuperHardBg, NormalInnerBg, HardInnerBg, SuperHardInnerBg, NormalCloseBg, HardCloseBg,
      SuperHardCloseBg;

  void ApplyDifficulty(int difficulty, engine::UIImage* main, engine::UIImage* close, engine::UIImage* inner) const;
};

// The nine sprite fields of a difficulty popup's template.
template <class View>
void RegisterDifficultyFields(ComponentRegistry::Builder<View> builder) {
  using S = std::string View::*;
  using V = UIDifficultyPopup;
  builder.Field("NormalBg", static_cast<S>(&V::NormalBg))
      .Field("HardBg", static_cast<S>(&V::HardBg))
      .Field("SuperHardBg", static_cast<S>(&V::SuperHardBg))
      .Field("NormalInnerBg", static_cast<S>(&V::NormalInnerBg))
      .Field("HardInnerBg", static_cast<S>(&V::HardInnerBg))
      .Field("SuperHardInnerBg", static_cast<S>(&V::SuperHardInnerBg))
      .Field("NormalCloseBg", static_cast<S>(&V::NormalCloseBg))
      .Field("HardCloseBg", static_cast<S>(&V::HardCloseBg))
      .Field("SuperHardCloseBg", static_cast<S>(&V::SuperHardCloseBg));
}
