// The start of the real wendaro program: its options, the device root it accepts or
// refuses, and the seeding of the device directory from the installation data.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kProgram = WENDARO_PROGRAM;
const uid_t kNobody = 65534;  // another user, for the runs that need one

struct Result {
  int code = -1;        // exit code; -1 when it had to be killed
  std::string out, err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh directory under $TMPDIR, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wendaro-start-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto& entry : fs::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Runs wendaro with `args` in this environment less `unset` and with `set`, as user `uid`
// when given (the test then runs as the superuser), and waits at most 20 s for it.
Result RunWendaro(const std::vector<std::string>& args, const std::map<std::string, std::optional<std::string>>& env = {},
           std::optional<uid_t> uid = std::nullopt) {
  TempDir io;
  const std::string outPath = io / "out", errPath = io / "err";
  // A runtime directory of its own: the single-instance socket of one run meets no other.
  const std::string runtime = io / "run";
  mkdir(runtime.c_str(), 0700);
  if (uid && chown(runtime.c_str(), *uid, *uid) != 0) ADD_FAILURE() << "cannot give " << runtime << " away";
  std::map<std::string, std::optional<std::string>> changes{{"XDG_RUNTIME_DIR", runtime}};
  for (const auto& [name, value] : env) changes[name] = value;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!changes.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (value) environment.push_back(name + "=" + *value);
  std::vector<char*> argv{const_cast<char*>(kProgram)}, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(out, 1);
    dup2(err, 2);
    if (uid && (setgroups(0, nullptr) != 0 || setgid(*uid) != 0 || setuid(*uid) != 0)) _exit(126);
    execve(kProgram, argv.data(), envp.data());
    _exit(127);
  }
  Result result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "still running after 20 s";
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (status != -1 && WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = ReadAll(outPath);
  result.err = ReadAll(errPath);
  return result;
}

// The installation data that the program of the build tree seeds from.
std::string InstallationData() { return fs::path(kProgram).parent_path().parent_path() / "share/tarvo-wendaro"; }
std::string ProgramDirectory(const std::string& root) { return root + "/Program Files/Tarvo/Wendaro"; }

// A script that quits at once, written into `dir`.
std::string QuitScript(const TempDir& dir) {
  const std::string script = dir / "quit.script";
  std::ofstream(script) << "quit\n";
  return script;
}

// ---- options -------------------------------------------------------------------------

TEST(StartOptions, WrongOptionsAreErrorsWithTheHelpText) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--zom", "3"}, "unknown option --zom"},
      {{"-x"}, "unknown option -x"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--zoom"}, "option --zoom needs a value"},
      {{"--zoom", "9"}, "--zoom wants 1 to 8, not 9"},
      {{"--root", ""}, "--root wants a directory"},
  };
  for (const Case& c : cases) {
    const Result r = RunWendaro(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--screen WxH"), std::string::npos) << "the help text follows: " << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(StartOptions, AWrongClockOrScriptIsRefusedBeforeTheDeviceIsTouched) {
  TempDir dir;
  const std::string root = dir / "root", badScript = dir / "bad.script";
  std::ofstream(badScript) << "wait 10\nkey Next\n";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--clock", "nonsense"}, "wendaro: --clock wants a UTC time such as 2007-04-05T14:05:09Z, not nonsense"},
      {{"--script", dir / "missing.script"}, "wendaro: cannot read the script "},
      {{"--script", badScript}, "wendaro: line 2: unknown key"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--root", root};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunWendaro(args);
    EXPECT_EQ(r.code, 2) << c.args[1];
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(root)) << "no device root made for a run that cannot start: " << c.args[1];
    fs::remove_all(root);
  }
}

TEST(StartOptions, VersionAndHelpPrintAndEnd) {
  const Result version = RunWendaro({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("wendaro (Tarvo Wendaro) ") + WENDARO_VERSION + "\n");
  const Result help = RunWendaro({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--version", "--root DIR", "--seed", "WENDARO_OPENER", "xdg-utils"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(StartOptions, WithNoDisplayItSaysSoAndEnds) {
  TempDir dir;
  const std::string root = dir / "root";
  for (const char* display : {"", ":64999"}) {
    std::map<std::string, std::optional<std::string>> env{
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    if (*display) env["DISPLAY"] = display;
    const Result r = RunWendaro({"--root", root}, env);
    EXPECT_EQ(r.code, 1) << "DISPLAY=" << display;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  }
}

// ---- the device root -----------------------------------------------------------------

TEST(DeviceRoot, AMissingRootIsMadeAndSeededAtStart) {
  TempDir dir;
  const std::string root = dir / "a/b/device";
  const Result r = RunWendaro({"--root", root, "--script", QuitScript(dir)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fs::status(root).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
      << "made private";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(InstallationData())) {
    const std::string seeded = ProgramDirectory(root) + "/" + entry.path().filename().string();
    EXPECT_EQ(ReadAll(seeded), ReadAll(entry.path())) << seeded;
    ++files;
  }
  EXPECT_GE(files, 10) << "the catalogue, the clock faces, the map, the manual, the chosen cities";
}

TEST(DeviceRoot, TheDefaultRootFollowsXdgDataHomeThenHome) {
  TempDir dir;
  const Result xdg = RunWendaro({"--seed"}, {{"XDG_DATA_HOME", dir / "data"}, {"HOME", dir / "home"}});
  EXPECT_EQ(xdg.code, 0) << xdg.err;
  EXPECT_TRUE(fs::exists(ProgramDirectory(dir / "data/tarvo-wendaro") + "/timezone.ini"));
  const Result home = RunWendaro({"--seed"}, {{"XDG_DATA_HOME", std::nullopt}, {"HOME", dir / "home"}});
  EXPECT_EQ(home.code, 0) << home.err;
  EXPECT_TRUE(fs::exists(ProgramDirectory(dir / "home/.local/share/tarvo-wendaro") + "/timezone.ini"));
}

TEST(DeviceRoot, WithoutHomeThereIsNoSharedFallback) {
  const Result r = RunWendaro({"--seed"}, {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("neither HOME nor XDG_DATA_HOME is set"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--root DIR"), std::string::npos) << r.err;
}

TEST(DeviceRoot, RootsThatCannotBeTrustedOrWrittenAreRefused) {
  const bool superuser = geteuid() == 0;
  struct Case {
    const char* name;
    void (*make)(const std::string& root);
    const char* message;
    bool needsSuperuser;  // to make a directory of another user
  } cases[] = {
      {"a plain file", [](const std::string& r) { std::ofstream(r) << "x"; }, "is not a directory", false},
      {"writable by all", [](const std::string& r) { fs::create_directory(r); chmod(r.c_str(), 0777); },
       "other users can write in the device root", false},
      {"writable by the group", [](const std::string& r) { fs::create_directory(r); chmod(r.c_str(), 0770); },
       "other users can write in the device root", false},
      {"another user's",
       [](const std::string& r) {
         fs::create_directory(r);
         if (chown(r.c_str(), kNobody, kNobody) != 0) std::abort();
       },
       "belongs to another user", true},
      // The superuser may write anywhere: the read-only root is then another user's,
      // who runs the program.
      {"read-only",
       [](const std::string& r) {
         fs::create_directory(r);
         if (geteuid() == 0 && chown(r.c_str(), kNobody, kNobody) != 0) std::abort();
         chmod(r.c_str(), 0500);
       },
       "is not writable (Permission denied)", false},
      {"with a file in place of its program directory",
       [](const std::string& r) { fs::create_directory(r); std::ofstream(r + "/Program Files") << "x"; },
       "Not a directory", false},
  };
  for (const Case& c : cases) {
    if (c.needsSuperuser && !superuser) continue;
    const bool asNobody = superuser && std::string(c.name) == "read-only";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);  // another user may pass through
    const std::string root = dir / "root", shot = dir / "shot.png";
    c.make(root);
    const std::string script = dir / "shot.script";
    std::ofstream(script) << "shot " << shot << "\nquit\n";
    chmod(script.c_str(), 0644);
    const Result r = RunWendaro({"--root", root, "--script", script}, {{"HOME", dir.Path()}},
                         asNobody ? std::optional<uid_t>(kNobody) : std::nullopt);
    EXPECT_EQ(r.code, 1) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(root), std::string::npos) << c.name << ": the message names the root";
    EXPECT_FALSE(fs::exists(shot)) << c.name << ": the program did not run";
  }
}

// ---- seeding -------------------------------------------------------------------------

TEST(Seeding, OlderInstallationFilesAreRefreshedAndWhatRunsWroteIsKept) {
  TempDir dir;
  const std::string root = dir / "root", program = ProgramDirectory(root);
  ASSERT_EQ(RunWendaro({"--root", root, "--seed"}).code, 0);
  for (const char* mine : {"plugin.ini", "config.ini", "updatime_wth.ini", "services.ini", "weather.ttr"})
    std::ofstream(program + "/" + mine) << "written by a run\n";
  // An older installation's catalogue, and a clock face changed on the device since.
  std::ofstream(program + "/timezone.ini") << "an older catalogue\n";
  fs::last_write_time(program + "/timezone.ini", fs::last_write_time(InstallationData() + "/timezone.ini") -
                                                     std::chrono::hours(24 * 365));
  std::ofstream(program + "/clock1_big.bmp") << "drawn on the device\n";
  fs::remove(program + "/worldmap.bmp");
  fs::remove(program + "/Wendaro_Manual.htm");

  const Result r = RunWendaro({"--root", root, "--seed"});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const char* mine : {"plugin.ini", "config.ini", "updatime_wth.ini", "services.ini", "weather.ttr"})
    EXPECT_EQ(ReadAll(program + "/" + mine), "written by a run\n") << mine << " was overwritten";
  for (const char* installed : {"timezone.ini", "worldmap.bmp", "Wendaro_Manual.htm"})
    EXPECT_EQ(ReadAll(program + "/" + installed), ReadAll(InstallationData() + "/" + installed)) << installed;
  EXPECT_EQ(ReadAll(program + "/clock1_big.bmp"), "drawn on the device\n") << "newer than the installation";
}

TEST(Seeding, AnUpToDateDeviceIsLeftAsItIs) {
  TempDir dir;
  const std::string root = dir / "root", catalogue = ProgramDirectory(root) + "/timezone.ini";
  ASSERT_EQ(RunWendaro({"--root", root, "--seed"}).code, 0);
  struct stat before{}, after{};
  ASSERT_EQ(stat(catalogue.c_str(), &before), 0);
  ASSERT_EQ(RunWendaro({"--root", root, "--seed"}).code, 0);
  ASSERT_EQ(stat(catalogue.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino) << "not copied again";
}

TEST(Seeding, NeverWritesThroughALinkOrIntoASpecialFile) {
  TempDir dir;
  const std::string root = dir / "root", program = ProgramDirectory(root);
  const std::string outside = dir / "outside.txt", nowhere = dir / "nowhere.txt";
  fs::create_directories(program);
  chmod(root.c_str(), 0700);
  std::ofstream(outside) << "not the program's\n";
  fs::create_symlink(outside, program + "/timezone.ini");   // an installation file
  fs::create_symlink(nowhere, program + "/plugin.ini");     // a file runs write, dangling
  ASSERT_EQ(mkfifo((program + "/worldmap.bmp").c_str(), 0600), 0);

  const Result r = RunWendaro({"--root", root, "--seed"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadAll(outside), "not the program's\n");
  EXPECT_FALSE(fs::is_symlink(program + "/timezone.ini"));
  EXPECT_EQ(ReadAll(program + "/timezone.ini"), ReadAll(InstallationData() + "/timezone.ini"));
  EXPECT_FALSE(fs::exists(nowhere)) << "nothing was created through the link";
  EXPECT_TRUE(fs::is_regular_file(program + "/worldmap.bmp"));
}

}  // namespace
