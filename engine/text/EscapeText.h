#pragma once
// Escaping outside text for rich text without a new string each time (see EscapeRichText in
// engine/text/RichText.h): rows that show a name or a chat line on every bind.
#include <string>
#include <string_view>

namespace engine {

// EscapeRichText into `out`, whose storage is reused.
void EscapeRichTextInto(std::string_view text, std::string& out);
// The same into the thread's one kept buffer, valid until the next call: for passing straight on to
// a label (`label->SetText(EscapeRichTextScratch(name))`), which copies it into storage it keeps.
const std::string& EscapeRichTextScratch(std::string_view text);

}  // namespace engine
