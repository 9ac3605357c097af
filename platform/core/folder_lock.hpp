// An advisory lock on a folder, so that processes sharing files in it read, change and write
// them one at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace platform {

// Holds an exclusive flock on a folder from construction until destruction. Every process that
// changes the folder's shared files takes it first; it binds only those that do.
class FolderLock {
  public:
    // Waits up to `patience` for the lock (a holder frozen mid-save must not freeze this
    // process too). Check locked(); error() says why it is not.
    FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace platform
