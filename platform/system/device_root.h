// The device root as a program meets it at start: made when missing, refused when it is
// not a private directory of this user, and seeded with the installation data.
#pragma once

#include <string>

namespace platform::device {

// Makes the device root and its program directory ready for a run: creates them when
// missing (private to this user), and refuses, with a message for the user in `error`, a
// root that cannot be chosen (neither HOME nor XDG_DATA_HOME is set and no root was
// given), is not a directory, belongs to another user, can be written by other users,
// or cannot be written by this one.
bool PrepareRoot(std::string* error);

// This program's executable file and the directory it lies in ("" when they cannot be
// told), and the installation data beside it: <that directory>/../share/tarvo-wendaro,
// as an installed tree and the build tree both lay it out.
std::string ExecutablePath();
std::string ExecutableDirectory();
std::string InstallationDirectory();

// Copies the installation data in `from` into the program directory. Installation files
// are copied when they are missing or the installed one is newer than the device's; the
// files that runs write (settings, marks, caches) are only ever added, never overwritten.
// A link or special file in place of an installation file is replaced, never written
// through. False, with the first failure in `error`, when a file could not be copied.
bool SeedProgramDirectory(const std::string& from, std::string* error);

}  // namespace platform::device
