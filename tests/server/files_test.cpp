// The files an operator names: the secret file and the advert folder. Whatever sits where a file
// is expected (a FIFO, a directory, a device, a link to nowhere or out of the folder), the start
// never hangs and the refusal says what is wrong with which file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "server/core/adverts.hpp"
#include "server/core/secret.hpp"

namespace services::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and a way to turn a refusal into its text.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs that happen at the same time apart. What an
        // earlier process with the same id left behind is removed first.
        dir = fs::temp_directory_path() /
              ("varnel-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, so the file is written and closed before its mode is set. Setting
    // the mode explicitly makes it independent of the umask.
    fs::path write(const std::string& name, const std::string& content, fs::perms mode) {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        fs::permissions(p, mode);
        return p;
    }
    // Gives the message of a std::runtime_error, which filesystem errors are too, or an empty
    // string if f returned normally. The callers search the result for expected words, so a
    // missing refusal fails there; an exception of another type fails the test.
    static std::string failure(const std::function<void()>& f) {
        try {
            f();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

constexpr auto Private = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(FilesTest, ASecretFileThatIsNotAPrivateRegularFileIsRefusedWithItsReason) {
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here, so
    // a plain open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "missing", dir / "dangling");
    // Owner read and write (0600) plus read for group (0040) and others (0004) make the 0644 that
    // the message below quotes.
    write("shared", std::string(32, 's'), Private | fs::perms::group_read | fs::perms::others_read);
    write("short", "abc", Private);
    // /dev/zero never ends, so it has to be refused before anyone tries to read it whole. The
    // dangling link is refused too, rather than having its target created.
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {(dir / "fifo").string(), "it is a FIFO"},
        {dir.string(), "it is a directory"},
        {"/dev/zero", "it is a device"},
        {(dir / "dangling").string(), "symbolic link to a file that does not exist"},
        {(dir / "shared").string(), "other users (mode 0644): make it private with chmod 600"},
        {(dir / "short").string(), "fewer than 32 bytes"},
    };
    for (const auto& c : cases) {
        const std::string text = failure([&] { loadOrCreateSecret(c.path); });
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    // Exactly 32 bytes is the least that is accepted, and the content comes back unchanged.
    const fs::path good = write("good", std::string(32, 'g'), Private);
    EXPECT_EQ(loadOrCreateSecret(good.string()), std::string(32, 'g'));
    // A file that does not exist is created. The second call has to return the same secret, which
    // also shows that the new file passes the checks above.
    const std::string made = loadOrCreateSecret((dir / "new").string());
    EXPECT_EQ(made.size(), SecretSize);
    EXPECT_EQ(loadOrCreateSecret((dir / "new").string()), made);
}

TEST_F(FilesTest, AnAdvertFolderRefusesWhatItCannotServe) {
    // A picture of one pixel: the header is followed by three bytes, one per colour.
    const std::string ppm = "P6\n1 1\n255\nabc";
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.json") << R"({"title":"T"})";
    // Every folder starts with a valid advert and its picture, so a refusal can come only from
    // what put adds, and one bad entry is enough to refuse the whole folder.
    auto folderWith = [&](const std::string& name,
                          const std::function<void(const fs::path&)>& put) {
        const fs::path f = dir / name;
        fs::create_directories(f);
        std::ofstream(f / "good.json") << R"({"title":"Good"})";
        std::ofstream(f / "good.ppm", std::ios::binary) << ppm;
        put(f);
        return f.string();
    };
    // The dotted name fails because "summer.sale", what is left without the extension, contains a
    // dot. In "nopicture" the JSON is fine, but the picture of the same name is missing.
    const struct {
        std::string folder;
        const char* says;
    } cases[] = {
        {folderWith("fifo", [](const fs::path& f) { ::mkfifo((f / "x.json").c_str(), 0600); }),
         "x.json: it is a FIFO"},
        {folderWith("dir", [](const fs::path& f) { fs::create_directory(f / "x.json"); }),
         "x.json: it is a directory"},
        {folderWith("dotted",
                    [](const fs::path& f) { std::ofstream(f / "summer.sale.json") << "{}"; }),
         "summer.sale.json needs a name of 1 to 64 letters, digits, - or _"},
        {folderWith(
             "escape",
             [&](const fs::path& f) { fs::create_symlink(outside / "secret.json", f / "x.json"); }),
         "x.json: it is a link to a file outside the advert folder"},
        {folderWith("nopicture",
                    [](const fs::path& f) { std::ofstream(f / "x.json") << R"({"title":"X"})"; }),
         "x.ppm: No such file or directory"},
        {(dir / "absent").string(), "cannot read the advert folder"},
    };
    for (const auto& c : cases) {
        const std::string text = failure([&] { Adverts::fromFolder(c.folder); });
        EXPECT_NE(text.find(c.says), std::string::npos) << c.folder << ": " << text;
    }
    // With nothing added the same folder loads. An advert is found by its file name without the
    // extension, and its picture keeps the file's bytes.
    const Adverts good = Adverts::fromFolder(folderWith("good", [](const fs::path&) {}));
    ASSERT_NE(good.find("good"), nullptr);
    EXPECT_EQ(good.find("good")->image, ppm);
    // An empty folder is valid and gives no adverts, unlike the absent one above, which is
    // refused.
    fs::create_directory(dir / "empty");
    EXPECT_TRUE(Adverts::fromFolder((dir / "empty").string()).empty());
}

}  // namespace
}  // namespace services::testing
