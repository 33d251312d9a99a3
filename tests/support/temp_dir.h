// A directory of a test's own under $TMPDIR (or /tmp), removed with all it holds when the
// object goes: at the end of a test, also of one that failed.
#pragma once

#include <string>

namespace test_support {

class TempDir {
 public:
  // Makes <$TMPDIR>/<prefix>-XXXXXX; a test cannot go on without it, so failing to make
  // it ends the program with a message.
  explicit TempDir(const char* prefix = "wendaro-test");
  ~TempDir() { Remove(); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Removes the directory now (a death test's child, which ends without destructors).
  void Remove();

 private:
  std::string path_;  // empty once removed
};

}  // namespace test_support
