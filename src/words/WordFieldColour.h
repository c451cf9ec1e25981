#pragma once

#include <optional>
#include <string_view>

#include "words/WordPanelState.h"

namespace ferrotag {

// How the window paints a field of the word panel. Default: the window's default rule for the
// kind of paint request (an editable field Neutral, a read-only or disabled one Label).
enum class WordFieldScheme { Default, Neutral, Good, Bad, Greyed };

// The scheme of a data field (1000-1015), result field (1016-1031) or the login field (1044)
// from its current text, the panel state and whether the field is read-only; nothing for any
// other control, which the window colours by its own rules.
std::optional<WordFieldScheme> WordFieldColour(int control, std::u16string_view text,
                                               const WordPanelState& state, bool readOnly);

}  // namespace ferrotag
