#pragma once

#include "platform/core/math.hpp"

namespace varnel::game {

// The two sides' colours of banners, plates and promotion buttons.
inline constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr platform::Color kBlack{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace varnel::game
