// Temporary folders of the tests: a fresh folder of a test's own, and the same
// made the game folder for as long as it lives.
#pragma once

#include <filesystem>
#include <string>

// A fresh empty folder in the system's temporary folder, named prefix and six
// random characters; removed with all it holds at the end. Made() is false
// (and Root() empty) when it could not be made: a fixture asserts on it.
class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Made() const { return !root_.empty(); }
    const std::filesystem::path& Root() const { return root_; }
    // The host path of a file below the folder.
    std::string Host(const std::string& relative) const { return (root_ / relative).string(); }
    // Writes bytes as given to a file below the folder, making its folders.
    void Put(const std::string& relative, const std::string& bytes) const;
    // A file's bytes below the folder; "" when it cannot be read.
    std::string Slurp(const std::string& relative) const;

  private:
    std::filesystem::path root_;
};

// A temporary folder that is the game folder while it lives; the game folder
// before it comes back when it ends.
class TempGameFolder : public TempFolder {
  public:
    explicit TempGameFolder(const std::string& prefix = "kv-game-");
    ~TempGameFolder();

  private:
    std::string previous_;
};
