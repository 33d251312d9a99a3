// Device files and the neighbours a root may hold: links that lead out of the root, links
// that stay inside it, and FIFOs or devices in the place of a file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "platform/system/below_root.h"
#include "platform/system/files.h"
#include "platform/system/tests/temp_root.h"

namespace {

namespace fs = std::filesystem;

// A root with an outside directory beside it, and links from the one to the other.
class Links : public ::testing::Test {
 protected:
  void SetUp() override {
    outside = root.Dir() + "-outside";
    fs::create_directories(outside);
    std::ofstream(outside + "/secret") << "outside";
    fs::permissions(outside + "/secret", fs::perms(0640));
    fs::create_directories(root.Host("sub"));
    root.Put("sub/inside.txt", "inside");
    fs::create_symlink(outside + "/secret", root.Host("fileout"));      // a file outside
    fs::create_symlink(outside, root.Host("dirout"));                   // a directory outside
    fs::create_symlink(outside + "/nothing", root.Host("dangling"));    // a name outside, not there yet
    fs::create_symlink("../" + fs::path(outside).filename().string() + "/secret", root.Host("relout"));
    fs::create_symlink("sub/inside.txt", root.Host("filein"));          // stays inside: followed
    fs::create_symlink("sub", root.Host("dirin"));
  }
  void TearDown() override { fs::remove_all(outside); }

  std::string Outside(const char* name) const {
    std::ifstream in(outside + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDeviceRoot root;
  std::string outside;
};

TEST_F(Links, NoLinkLeadsOutOfTheRoot) {
  struct Case {
    const char* what;
    std::function<bool()> attempt;  // true when the call claimed success
  };
  const Case cases[] = {
      {"read through a file link", [] { FILE* f = _wfopen(u"\\fileout", u"r"); if (f) std::fclose(f); return f != nullptr; }},
      {"read through a relative link", [] { FILE* f = _wfopen(u"\\relout", u"r"); if (f) std::fclose(f); return f != nullptr; }},
      {"read through a directory link", [] { FILE* f = _wfopen(u"\\dirout\\secret", u"rb"); if (f) std::fclose(f); return f != nullptr; }},
      {"write through a file link", [] { FILE* f = _wfopen(u"\\fileout", u"w"); if (f) std::fclose(f); return f != nullptr; }},
      {"append through a file link", [] { FILE* f = _wfopen(u"\\fileout", u"a"); if (f) std::fclose(f); return f != nullptr; }},
      {"create through a dangling link", [] { FILE* f = _wfopen(u"\\dangling", u"w"); if (f) std::fclose(f); return f != nullptr; }},
      {"create new through a dangling link", [] { FILE* f = _wfopen(u"\\dangling", u"wx"); if (f) std::fclose(f); return f != nullptr; }},
      {"handle through a file link",
       [] {
         HANDLE h = CreateFile(u"\\fileout", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return h != INVALID_HANDLE_VALUE;
       }},
      {"create in a linked directory",
       [] {
         HANDLE h = CreateFile(u"\\dirout\\new", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
         if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
         return h != INVALID_HANDLE_VALUE;
       }},
      {"delete in a linked directory", [] { return DeleteFile(u"\\dirout\\secret") != FALSE; }},
      {"rename out of a linked directory", [] { return _wrename(u"\\dirout\\secret", u"\\taken") == 0; }},
      {"rename into a linked directory", [] { return _wrename(u"\\sub\\inside.txt", u"\\dirout\\moved") == 0; }},
      {"make a directory in a linked directory", [] { return CreateDirectory(u"\\dirout\\made", nullptr) != FALSE; }},
      {"replace a linked directory's file",
       [this] {
         root.Put("new.txt", "new");
         return platform::device::ReplaceFileAtomically(u"\\new.txt", u"\\dirout\\secret");
       }},
      {"replace from a link", [] { return platform::device::ReplaceFileAtomically(u"\\fileout", u"\\sub\\inside.txt"); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.attempt()) << c.what;
    EXPECT_EQ(Outside("secret"), "outside") << c.what;
    EXPECT_EQ(fs::status(outside + "/secret").permissions(), fs::perms(0640)) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator{}), 1) << c.what << ": a file appeared outside";
  }
  EXPECT_EQ(root.Get("sub/inside.txt"), "inside");
}

TEST_F(Links, LinksInsideTheRootWorkAndLinksThemselvesAreDeleted) {
  FILE* in = _wfopen(u"\\filein", u"r");
  ASSERT_NE(in, nullptr) << "a link that stays inside the root is followed";
  std::fclose(in);
  in = _wfopen(u"\\dirin\\inside.txt", u"r");
  ASSERT_NE(in, nullptr);
  std::fclose(in);

  EXPECT_TRUE(DeleteFile(u"\\fileout")) << "the link itself goes";
  EXPECT_FALSE(fs::is_symlink(root.Host("fileout")));
  EXPECT_EQ(Outside("secret"), "outside");
  EXPECT_EQ(_wrename(u"\\relout", u"\\renamed"), 0) << "a link is renamed as itself";
  EXPECT_TRUE(fs::is_symlink(root.Host("renamed")));
  EXPECT_EQ(Outside("secret"), "outside");
}

TEST_F(Links, ReplacingALinkReplacesTheLinkOnly) {
  root.Put("new.txt", "new");
  EXPECT_FALSE(platform::device::ReplaceFileAtomically(u"\\new.txt", u"\\fileout")) << "it leads out of the root";
  EXPECT_TRUE(fs::is_symlink(root.Host("fileout")));
  ASSERT_TRUE(platform::device::ReplaceFileAtomically(u"\\new.txt", u"\\filein"));
  EXPECT_FALSE(fs::is_symlink(root.Host("filein")));
  EXPECT_EQ(root.Get("filein"), "new");
  EXPECT_EQ(root.Get("sub/inside.txt"), "inside");
  EXPECT_EQ(Outside("secret"), "outside");
}

// Runs `call` on a thread of its own; a call that still waits after a few seconds fails
// the test, and the FIFO is then opened from the other end so that the thread comes back.
void ExpectNoWait(const char* what, const std::string& fifo, std::function<bool()> call) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << what << ": still waiting on the FIFO";
    const int unblock = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    done.wait();
    ::close(unblock);
    return;
  }
  EXPECT_FALSE(done.get()) << what << ": a FIFO opened as a file";
}

TEST(SpecialFiles, AFifoInPlaceOfAFileIsRefusedWithoutWaiting) {
  TempDeviceRoot root;
  const std::string fifo = root.Host("plugin.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto stream = [](const WCHAR* mode) {
    return [mode] {
      FILE* f = _wfopen(u"\\plugin.ini", mode);
      if (f) std::fclose(f);
      return f != nullptr;
    };
  };
  auto handle = [](DWORD access, DWORD disposition) {
    return [access, disposition] {
      HANDLE h = CreateFile(u"\\plugin.ini", access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      return h != INVALID_HANDLE_VALUE;
    };
  };
  ExpectNoWait("stream r", fifo, stream(u"r"));
  ExpectNoWait("stream r+", fifo, stream(u"r+"));
  ExpectNoWait("stream w", fifo, stream(u"w"));
  ExpectNoWait("stream a", fifo, stream(u"a"));
  ExpectNoWait("handle read", fifo, handle(GENERIC_READ, OPEN_EXISTING));
  ExpectNoWait("handle write", fifo, handle(GENERIC_WRITE, OPEN_ALWAYS));
  ExpectNoWait("handle truncate", fifo, handle(GENERIC_WRITE, CREATE_ALWAYS));
  ExpectNoWait("device file", fifo, [] {
    platform::device::HostFd fd;
    return platform::device::OpenDeviceFile(u"\\plugin.ini", O_RDONLY, 0, &fd) != DWORD(ERROR_ACCESS_DENIED);
  });
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "left as it was";
}

TEST(SpecialFiles, DevicesAreNoFiles) {
  platform::device::SetRoot("/dev");
  platform::device::HostFd fd;
  EXPECT_EQ(platform::device::OpenDeviceFile(u"\\null", O_RDONLY, 0, &fd), DWORD(ERROR_ACCESS_DENIED));
  FILE* f = _wfopen(u"\\zero", u"rb");
  EXPECT_EQ(f, nullptr);
  if (f) std::fclose(f);
  TempDeviceRoot reset;  // puts a root of its own back
}

}  // namespace
