/*
 * Plays a popup's opening bounce and its motionless close as routines, and writes countdown texts
 * into labels. The Play functions wrap the panel in a Ref and pass it to a routine that builds the
 * sequence and waits for it. A plain countdown text goes straight to the label, while a localised
 * key goes through the writer held in the current GameContext, so that writer has to be installed
 * in the same context first.
 */
#include "src/core/gameutil/PopupAnim.h"

#include "engine/core/Ref.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/core/GameContext.h"
#include "src/core/gameutil/Calendar.h"

namespace GameUtil {

namespace {
// Installed by the interface layer; kept in the current GameContext.
FormattedTextWriter& Writer() {
  // A type of its own gives the writer its own entry in the GameContext lookup.
  struct Holder {
    FormattedTextWriter writer;
  };
  return GameContext::Current().Get<Holder>().writer;
}

engine::Routine OpenRoutine(engine::Ref<engine::RectTransform> panel) {
  co_yield engine::NextFrame{};
  // Built after the yield because building already sets the scale to 1.
  engine::SequencePtr seq = BuildOpenSequence(panel.Get());
  co_yield engine::WaitForTween(seq);
}

engine::Routine CloseRoutine(engine::Ref<engine::RectTransform> panel) {
  engine::SequencePtr seq = BuildCloseSequence(panel.Get());
  co_yield engine::WaitForTween(seq);
}
}  // namespace

engine::SequencePtr BuildOpenSequence(engine::RectTransform* panel) {
  engine::SequencePtr seq = engine::MakeSequence();
  if (!panel) return seq;
  panel->SetLocalScale(glm::vec3(1.f));
  seq->Append(engine::ScaleTo(panel, 1.02f, 0.12f));
  seq->Append(engine::ScaleTo(panel, 0.99f, 0.09f));
  seq->Append(engine::ScaleTo(panel, 1.f, 0.06f));
  engine::LinkTo(seq.get(), panel);
  return seq;
}

engine::SequencePtr BuildCloseSequence(engine::RectTransform*) { return engine::MakeSequence(); }

engine::Routine PlayOpenAnimation(engine::RectTransform* panel) {
  return OpenRoutine(engine::Ref<engine::RectTransform>(panel));
}

engine::Routine PlayCloseAnimation(engine::RectTransform* panel) {
  return CloseRoutine(engine::Ref<engine::RectTransform>(panel));
}

void SetFormattedTextWriter(FormattedTextWriter writer) { Writer() = std::move(writer); }
bool HasFormattedTextWriter() { return static_cast<bool>(Writer()); }

void SetCountdownText(engine::RichText* label, float seconds) {
  if (!label) return;
  CountdownText c = BuildCountdownText(seconds);
  if (c.key.empty()) {
    label->SetText(c.text);
    return;
  }
  engine::Args args{c.days};
  // Without a writer the label shows the bare key and the day count is dropped.
  if (Writer()) Writer()(label, c.key, args);
  else label->SetText(c.key);
}

}  // namespace GameUtil
