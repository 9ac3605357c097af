// The game's sounds, synthesised in code at 48 kHz: struck and plucked tones with decaying
// partials and filtered noise, rather than plain beeps.
#pragma once

#include <memory>

#include "platform/core/audio.hpp"

namespace varnel::app::sounds {

using Clip = std::shared_ptr<const platform::SoundClip>;

Clip pieceDown();   // a felt-padded piece set on wood: a short knock
Clip checkChime();  // two bell strikes, a fifth apart
Clip applause();    // a crowd clapping for a few seconds
Clip emojiPop();    // a bubbly pop with a rising blip
Clip boardMove();   // the flat board's soft click
Clip win();         // a bright rising arpeggio
Clip lose();        // a gentle falling minor phrase

}  // namespace varnel::app::sounds
