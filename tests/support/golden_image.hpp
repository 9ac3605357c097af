// Comparing a rendered picture with a committed golden image, within a small tolerance.
//
// To refresh the golden images after an intended change of the picture, run the screenshot
// tests with VARNEL_UPDATE_GOLDEN=1 (for example `VARNEL_UPDATE_GOLDEN=1 ctest --preset dev
// -R Screenshot`), look at the new files, and commit them.
#pragma once

#include <string>

#include "platform/sdl/gl/picture.hpp"

namespace varnel::testing {

// Empty when `picture` matches the golden file (mean channel difference at most 1.5 levels
// and at most 0.5% of the pixels off by more than 48 levels); otherwise what differs. With
// VARNEL_UPDATE_GOLDEN=1 the golden file is rewritten instead and the result is empty.
// The picture is also written next to the test's working folder as `<name>.actual.png`.
std::string compareWithGolden(const platform::sdl::Picture& picture, const std::string& goldenPath);

// Makes SDL use the offscreen video driver and the dummy audio driver, so that the tests run
// the same with or without a display.
void useOffscreenDrivers();

}  // namespace varnel::testing
