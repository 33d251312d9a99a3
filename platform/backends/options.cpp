// The platform options that every program of this build accepts before its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backends/backend.h"

namespace platform::backend {
namespace {

// Reads a whole decimal number within low to high, both included; *out is written only on success,
// so a refused text leaves the old value in place.
bool Number(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  // An empty text is caught by its first character and trailing characters by *end, so "2x" fails.
  // A number too big for long comes back from strtol as its limit and fails the range test.
  if (!text[0] || *end || v < low || v > high) return false;
  *out = int(v);
  return true;
}

}  // namespace

// Start prints this to standard output for --help and to standard error after a parse error. The
// ranges in it are repeated by hand in ParseOptions, so change both together.
const char* OptionsHelp() {
  return "Platform options (before anything else on the command line):\n"
         "  --screen WxH     device screen size in pixels (default 240x320)\n"
         "  --dpi 96|192     screen resolution (default 96)\n"
         "  --zoom N         scale of the window on the desktop, 1 to 8 (default 2)\n"
         "  --root DIR       device root directory (default $XDG_DATA_HOME/tarvo-wendaro, or\n"
         "                   ~/.local/share/tarvo-wendaro); made when missing, filled from the\n"
         "                   installation data at every start, and refused when it is not a\n"
         "                   directory of yours that only you can write\n"
         "  --clock TIME     start the device clock at a UTC time, e.g. 2007-04-05T14:05:09Z\n"
         "  --headless       no window: the screen lives in memory (needs --script)\n"
         "  --script FILE    run the steps in FILE, one a line:\n"
         "                     wait MS | sleep MS | tap X Y | down X Y | move X Y | up X Y |\n"
         "                     wheel X Y CLICKS (positive: up) |\n"
         "                     key NAME (Return, Escape, Tab, Space, Backspace, Delete,\n"
         "                     Up, Down, Left, Right, Home, End, PageUp, PageDown, F1, F4,\n"
         "                     a letter; Ctrl+, Shift+ and Alt+ combine) |\n"
         "                     type TEXT | rotate | shot FILE.png | dump FILE.json | quit\n"
         "                   (dump writes every window with its text, place, state and\n"
         "                   contents as JSON; wait moves the device clock at once, sleep\n"
         "                   waits in real time while work on other threads goes on)\n"
         "  --seed           fill the device root from the installation data, then end\n"
         "  --version        print the version\n"
         "  --help           this text\n"
         "  --               ends the platform options; what follows is the program's\n"
         "Environment:\n"
         "  WENDARO_OPENER   the program that opens documents such as the manual\n"
         "                   (default xdg-open, from the package xdg-utils)\n"
         "In the window: F5 or Ctrl+R turns the screen; F1 and F2 open the menu bar's first\n"
         "and second menus; Tab and Shift+Tab go through every control shown, Left and Right\n"
         "along a row of tabs; closing the window quits.\n";
}

// Goes through the words once, left to right, writing into *options as it goes: a repeated option
// keeps its last value, and after a failure the earlier ones stay set. Start gives up with exit
// code 2 on false.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Takes the next word as the option's value and moves i past it, so the loop does not see it
    // again. The word is taken even when it begins with a dash: "--root --seed" names a directory
    // "--seed".
    auto value = [&](const char** out) -> bool {
      if (i + 1 >= argc) {
        *error = std::string("option ") + a + " needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      // Parsing goes on, so a bad option after --help is still an error.
      options->help = true;
    } else if (!std::strcmp(a, "--version")) {
      options->version = true;
    } else if (!std::strcmp(a, "--seed")) {
      options->seed = true;
    } else if (!std::strcmp(a, "--headless")) {
      options->headless = true;
    } else if (!std::strcmp(a, "--screen")) {
      if (!value(&v)) return false;
      int w = 0, h = 0;
      char x = 0, tail = 0;
      // Exactly three conversions must succeed: "240x320" gives 3, "240x" gives 2, and "240x320p"
      // gives 4 because tail catches the extra character.
      if (std::sscanf(v, "%d%c%d%c", &w, &x, &h, &tail) != 3 || (x != 'x' && x != 'X') || w < 64 ||
          h < 64 || w > 4096 || h > 4096) {
        *error = std::string("--screen wants WxH between 64 and 4096, not ") + v;
        return false;
      }
      options->width = w;
      options->height = h;
    } else if (!std::strcmp(a, "--dpi")) {
      if (!value(&v)) return false;
      // The range alone would let 120 through, hence the second test.
      if (!Number(v, 96, 192, &options->dpi) || (options->dpi != 96 && options->dpi != 192)) {
        *error = std::string("--dpi wants 96 or 192, not ") + v;
        return false;
      }
    } else if (!std::strcmp(a, "--zoom")) {
      if (!value(&v)) return false;
      if (!Number(v, 1, 8, &options->zoom)) {
        *error = std::string("--zoom wants 1 to 8, not ") + v;
        return false;
      }
    } else if (!std::strcmp(a, "--root")) {
      if (!value(&v)) return false;
      // Start takes an empty root to mean that none was given and would quietly use the default
      // directory.
      if (!*v) {
        *error = "--root wants a directory";
        return false;
      }
      options->root = v;
    } else if (!std::strcmp(a, "--clock")) {
      if (!value(&v)) return false;
      // Kept as text; Start parses it before it touches the device root.
      options->clock = v;
    } else if (!std::strcmp(a, "--script")) {
      if (!value(&v)) return false;
      // A script alone also makes Start run headless.
      options->script = v;
    } else if (!std::strcmp(a, "--")) {
      // The "--" itself is dropped and the rest is taken unread: "--zoom 3 -- --help" leaves
      // "--help" to the program. Reaching argc here ends the outer loop too.
      for (++i; i < argc; ++i) options->rest.push_back(argv[i]);
    } else if (a[0] == '-') {
      *error = std::string("unknown option ") + a;
      return false;
    } else {
      // The first word that is not an option starts the program's own arguments.
      for (; i < argc; ++i) options->rest.push_back(argv[i]);
    }
  }
  // Tested after the loop so that --headless and --script may come in either order. Help, version
  // and seed are exempt because Start ends before it makes a back end for them.
  if (options->headless && options->script.empty() && !options->help && !options->version && !options->seed) {
    *error = "--headless needs --script FILE: without a window, only a script can drive the screen";
    return false;
  }
  return true;
}

const char* Version() { return WENDARO_VERSION; }

}  // namespace platform::backend
