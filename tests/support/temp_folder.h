// A fresh temporary folder for one test's fixture files, removed with everything in it when the
// test ends. Each folder has a name of its own, so tests can run in parallel processes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "camview-test-XXXXXX");
        root = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(root); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The path of a file in the folder; name may hold subfolders.
    std::string path(const std::string& name) const { return (root / name).string(); }

    // Writes the text byte for byte and returns the file's path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::filesystem::path file = root / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

  private:
    std::filesystem::path root;
};
