// System services: the device language, web addresses, reachability, the clipboard.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/core/scene.hpp"
#include "platform/sdl/system/browser.hpp"
#include "platform/sdl/system/clipboard.hpp"
#include "platform/sdl/system/locale.hpp"
#include "platform/sdl/system/reachability.hpp"
#include "platform/sdl/system/sdl_system.hpp"
#include "tests/support/golden_image.hpp"

namespace platform::sdl {
namespace {

TEST(Locale, LanguagePartOfLocaleNames) {
    // The expected code is the part before the first separator, in lower case, with older or
    // narrower codes folded into one: "nb" and "nn" both become "no", "iw" becomes "he". "C" and
    // "POSIX" name no language, so they give an empty string just as an empty name does.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"EN", "en"},    {"pt-BR", "pt"},
        {"zh_Hans_CN", "zh"},  {"nb_NO", "no"}, {"nn", "no"},
        {"in", "id"},          {"iw_IL", "he"}, {"C", ""},
        {"POSIX", ""},         {"", ""},        {"fa_IR@calendar", "fa"}};
    for (auto [locale, language] : cases) EXPECT_EQ(languageFromLocale(locale), language) << locale;
}

TEST(Locale, EnvironmentVariablesDecide) {
    const char* saved = std::getenv("LC_ALL");
    // Copied at once, because the setenv calls below may overwrite or free the text that getenv's
    // pointer refers to.
    const std::string keep = saved != nullptr ? saved : "";
    setenv("LC_ALL", "fi_FI.UTF-8", 1);
    EXPECT_EQ(deviceLanguage(), "fi");
    setenv("LC_ALL", "C", 1);  // no language there: the next source answers
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the machine running the test
    // could answer first.
    unsetenv("LC_MESSAGES");
    setenv("LANG", "ko_KR.UTF-8", 1);
    // LANG and LANGUAGE name the same language, so the expected result does not depend on which is
    // asked first.
    setenv("LANGUAGE", "ko_KR", 1);
    EXPECT_EQ(deviceLanguage(), "ko");
    // A variable that was unset has to be unset again; setting it to an empty string would leave a
    // different environment for later tests.
    if (saved != nullptr)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(Browser, OnlyPlainWebAddressesAreOpened) {
    // The right scheme is not enough: a host must follow it, with no blank or line break. "--help"
    // matters because a program given it as an argument would read it as an option.
    const std::pair<const char*, bool> cases[] = {{"https://example.org/privacy", true},
                                                  {"http://example.org", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"https://", false},
                                                  {"https:///path", false},
                                                  {"https://a b", false},
                                                  {"https://a\nb", false},
                                                  {"--help", false},
                                                  {"HTTPS://example.org", false}};
    for (auto [address, ok] : cases) EXPECT_EQ(isWebAddress(address), ok) << address;
}

TEST(Browser, FileAddressesOnlyForRegularFilesInsideThePageFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temporary folder apart.
    const fs::path root = fs::temp_directory_path() / ("varnel-pages-" + std::to_string(getpid()));
    fs::create_directories(root / "data" / "privacy");
    fs::create_directories(root / "data-other");
    std::ofstream(root / "data" / "privacy" / "privacy page.html") << "<p>hi</p>";
    std::ofstream(root / "data-other" / "page.html") << "<p>not ours</p>";
    std::ofstream(root / "secret.txt") << "secret";
    // By its path the link lies inside the page folder, so only a check that resolves links can
    // turn it down.
    fs::create_symlink(root / "secret.txt", root / "data" / "privacy" / "link.html");
    const std::string data = (root / "data").string();
    const std::string base = "file://" + data;
    const std::pair<std::string, bool> cases[] = {
        {base + "/privacy/privacy%20page.html", true},
        {"file://" + root.string() + "/data/./privacy/privacy%20page.html", true},
        {base + "/privacy/privacy page.html", false},                  // a blank must be escaped
        {base + "/privacy", false},                                    // a folder
        {base + "/privacy/missing.html", false},                       // nothing there
        {base + "/../secret.txt", false},                              // climbs out
        {base + "/privacy/..%2F..%2Fsecret.txt", false},               // climbs out, escaped
        {base + "/privacy/link.html", false},                          // a link to a file outside
        {"file://" + root.string() + "/data-other/page.html", false},  // only a shared prefix
        {base + "/privacy/privacy%00page.html", false},                // NUL
        {base + "/privacy/privacy%2page.html", false},                 // a broken escape
        {"file:privacy/privacy%20page.html", false},                   // not absolute
    };
    for (const auto& [address, ok] : cases) EXPECT_EQ(isPageInFolder(address, data), ok) << address;
    // With no page folder, even the address of an existing page is refused.
    EXPECT_FALSE(isPageInFolder(base + "/privacy/privacy%20page.html", ""));
    std::string logged;
    EXPECT_FALSE(openWebAddress(
        base + "/../secret.txt", [&](const std::string& l) { logged = l; }, data));
    EXPECT_NE(logged.find("not a web address"), std::string::npos);
    fs::remove_all(root);
}

// A stand-in browser that records its arguments, one per line.
std::filesystem::path fakeBrowser(const std::filesystem::path& record) {
    const auto script =
        std::filesystem::temp_directory_path() / ("varnel-browser-" + std::to_string(getpid()));
    // The script appends, so the record must be removed before a run. The temporary stream closes
    // at the end of this statement, which leaves the script complete before it is started.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                          << record.string() << "'; done\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

TEST(Browser, HandlerGetsTheAddressAsOneArgumentOrFailureIsReported) {
    const auto record =
        std::filesystem::temp_directory_path() / ("varnel-opened-" + std::to_string(getpid()));
    std::filesystem::remove(record);
    const auto browser = fakeBrowser(record);
    std::string logged;
    auto log = [&logged](const std::string& line) { logged += line + "\n"; };

    setenv("BROWSER", browser.c_str(), 1);
    // A shell would split this at & and ; and run the $(...) part. It arrives unchanged only if it
    // is handed over as a single argument.
    const std::string address = "https://example.org/a?b=1&c=$(touch%20x);d";
    EXPECT_TRUE(openWebAddress(address, log));
    std::string opened;
    // The browser runs as a process of its own and may write after the call has returned, so the
    // record is polled for about two seconds (200 times 10 ms).
    for (int i = 0; i < 200 && opened.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        // Reading up to a NUL takes in the whole file, line breaks included, so a second argument
        // would show up as an extra line.
        std::getline(in, opened, '\0');
    }
    EXPECT_EQ(opened, address + "\n");

    // A handler that cannot be started must show in the return value and in the log, not only in
    // the process that failed.
    setenv("BROWSER", "/nonexistent/browser", 1);
    EXPECT_FALSE(openWebAddress("https://example.org", log));
    EXPECT_NE(logged.find("cannot open https://example.org"), std::string::npos) << logged;
    EXPECT_FALSE(openWebAddress("file:///etc/passwd", log));
    EXPECT_NE(logged.find("not a web address"), std::string::npos);
    unsetenv("BROWSER");
    std::filesystem::remove(browser);
    std::filesystem::remove(record);
}

// A socket listening on a free loopback port (its number in `port`), or -1.
int listenOnLoopback(int& port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the initialisation, which lets the system choose a free one;
    // getsockname then fills in the number it chose.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The calls depend on each other in this order, and the first failure skips the rest. The
    // socket is closed only if it was opened.
    if (listener < 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0) close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    // The caller owns the socket and has to close it.
    return listener;
}

TEST(Reachability, ConnectsToAListeningPortOnly) {
    int port = 0;
    const int listener = listenOnLoopback(port);
    ASSERT_GE(listener, 0);
    // Nobody calls accept: the system completes the connection from the listening queue, and that
    // is enough to count as reached.
    EXPECT_TRUE(canReach("127.0.0.1", port, 1000));
    close(listener);
    EXPECT_FALSE(canReach("127.0.0.1", port, 1000));
    EXPECT_FALSE(canReach("", 80, 100));
    // Ports end at 65535. Cut down to 16 bits, 70000 would silently become port 4464.
    EXPECT_FALSE(canReach("127.0.0.1", 70000, 100));
}

// Asks the SDL system services whether `host`:`port` can be reached and waits (at most five
// seconds of real time) for the answer, which must come through the scene's work queue.
std::optional<bool> askReachable(const std::string& host, int port) {
    Log log{nullptr};
    Scene scene{&log};
    SystemSettings settings;
    settings.services = {host, port};
    SdlSystem system([](const std::string&) {}, settings);
    std::optional<bool> answer;
    system.checkInternetReachable(scene.workQueue(),
                                  [&answer](bool reachable) { answer = reachable; });
    EXPECT_FALSE(answer.has_value());  // never inside the call
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answer && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The answer is delivered inside step, on this thread, so `answer` needs no lock. Without
        // these calls the loop would wait until the deadline.
        scene.step(0.0);
    }
    // Still empty after a timeout, which equals neither true nor false, so the callers'
    // comparisons fail instead of taking silence for "not reachable".
    return answer;
}

TEST(Reachability, TheSystemServicesAnswerLaterOnTheMainThread) {
    int port = 0;
    const int listener = listenOnLoopback(port);
    ASSERT_GE(listener, 0);
    EXPECT_EQ(askReachable("127.0.0.1", port), std::optional<bool>(true));
    close(listener);
    EXPECT_EQ(askReachable("127.0.0.1", port), std::optional<bool>(false));
    // No services configured: nothing to test against, the online set-up reports for itself.
    EXPECT_EQ(askReachable("", 443), std::optional<bool>(true));
}

TEST(Clipboard, TextRoundTripsUnderTheOffscreenDriver) {
    // SDL picks its video driver during initialisation, so this has to come first.
    varnel::testing::useOffscreenDrivers();
    // SDL's clipboard belongs to the video subsystem and cannot be used before it is up.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(setClipboardText("1. e4 e5 2. Nf3"));
    EXPECT_EQ(clipboardText(), "1. e4 e5 2. Nf3");
    // SDL counts initialisations per subsystem; this gives back the one taken above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace platform::sdl
