// A fresh device root under $TMPDIR for one test, removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/device_path.h"

class TempDeviceRoot {
 public:
  // Under $TMPDIR, or under `base` (such as a memory file system) when given.
  explicit TempDeviceRoot(const char* base = nullptr) {
    const char* tmp = base ? base : std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wendaro-test-XXXXXX";
    char* made = mkdtemp(pattern.data());
    if (made) dir_ = made;
    platform::device::SetRoot(dir_);
  }
  ~TempDeviceRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::string& Dir() const { return dir_; }
  std::string Host(const std::string& relative) const { return dir_ + "/" + relative; }
  void Put(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

 private:
  std::string dir_;
};
