// The interface language chosen once for the program: from --lang (logged with what was asked,
// what is used and why) or from the device (quietly).
#include "app/language_choice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/system.hpp"

namespace varnel::app {
namespace {

// A headless system that reports a fixed device language, so the results don't depend on the
// machine running the test. The table below feeds it to chooseLanguage and checks both the code
// returned and what was logged.
class DeviceInLanguage : public platform::HeadlessSystem {
  public:
    explicit DeviceInLanguage(std::string code) : code_(std::move(code)) {}
    std::string deviceLanguage() override { return code_; }

  private:
    std::string code_;
};

TEST(LanguageChoice, AskedLanguagesAreLoggedWithTheReasonAndTheDevicesAreNot) {
    struct Case {
        // `line` is only the start of the expected message; left empty, it means nothing may be
        // logged.
        std::string asked, device, used, line;
    };
    // An unusable request falls back to en, not to the device's language: "pt-br" on a device in
    // "pt" still gives en.
    const std::vector<Case> cases = {
        {"", "de", "de", ""},
        {"", "pt", "pt", ""},
        {"", "zz", "en", ""},
        {"DE", "fr", "de",
         "language \"DE\" asked for, de used: it is one of the interface languages"},
        {"zz", "fr", "en",
         "language \"zz\" asked for, en used instead: the interface languages are only ar, be, "
         "bg, cs, da, de, el, en, es, et, fa, fi, fr, hi, hr, hu, id, it, ja, ko, lt, lv, ms, nl, "
         "no, pl, pt, ro, ru, sk, sl, sv, sw, th, tr, uk, vi, zh"},
        {"pt-br", "pt", "en", "language \"pt-br\" asked for, en used instead: "},
        {"zh-TW", "zh", "en", "language \"zh-TW\" asked for, en used instead: "},
        {"en", "de", "en",
         "language \"en\" asked for, en used: it is one of the interface languages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("asked \"" + c.asked + "\" on a device in \"" + c.device + "\"");
        DeviceInLanguage device(c.device);
        // A fresh log for each case keeps the count of one below from including earlier messages.
        platform::Log log(nullptr);
        EXPECT_EQ(chooseLanguage(c.asked, device, log), c.used);
        const auto lines = log.lines();
        if (c.line.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            // Stops here on a wrong count, since lines[0] doesn't exist in an empty log.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
        }
    }
}

}  // namespace
}  // namespace varnel::app
