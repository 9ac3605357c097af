// How much of the screen's attention a motion needs: whether a real-time loop must draw it at
// the full frame rate (see ChangeWatch).
#pragma once

#include <cstdint>

namespace platform {

enum class Motion : std::uint8_t {
    Full,     // drawn at the full frame rate
    Ambient,  // fidgets, slight pulses: may be drawn at a lower frame rate while nothing else
              // moves
    Subtle,   // slight background motion (breathing): draws no frame by itself and shows with
              // the next frame drawn for another reason
};

}  // namespace platform
