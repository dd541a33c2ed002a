#pragma once
// Popup open and close animations, and the countdown label.
//
//   co_yield GameUtil::PlayOpenAnimation(panel);    // one frame as it is, then the 0.27 s bounce
//   co_yield GameUtil::PlayCloseAnimation(panel);   // waits for an empty sequence; panel untouched
#include <functional>
#include <string>

#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
class RichText;
}  // namespace engine

namespace GameUtil {

// Scale 1, then 1.02 (0.12 s), 0.99 (0.09 s), 1 (0.06 s), each with the default ease.
engine::SequencePtr BuildOpenSequence(engine::RectTransform* panel);
// An empty sequence; the panel is not touched.
engine::SequencePtr BuildCloseSequence(engine::RectTransform* panel);
engine::Routine PlayOpenAnimation(engine::RectTransform* panel);
engine::Routine PlayCloseAnimation(engine::RectTransform* panel);

// Writes a localised, formatted text into a label (LanguageMgr::SetFormattedText). The localisation
// layer installs it; without one the key itself is written.
using FormattedTextWriter =
    std::function<void(engine::RichText* label, const std::string& key, const engine::Args& args)>;
void SetFormattedTextWriter(FormattedTextWriter writer);
bool HasFormattedTextWriter();

// Countdown text of `seconds` into the label (nothing without a label; negative counts as 0):
// whole days through the localised "CommonTimeDayDesc"/"CommonTimeDaysDesc", else "1d 1h",
// "01:00:00", "00:59:59" or "00:59".
void SetCountdownText(engine::RichText* label, float seconds);

}  // namespace GameUtil
