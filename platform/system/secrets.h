// The user's secrets, which never live in the device directory: each is read from an
// environment variable or, failing that, from a file in the user's own configuration
// directory ($XDG_CONFIG_HOME/tarvo-wendaro, ~/.config/tarvo-wendaro by default) that
// nobody but its owner can read. Nothing here logs or keeps a secret.
#pragma once

#include <string.h>

#include "platform/base/types.h"

// Clears `size` bytes at `at` in a way the compiler cannot leave out: for buffers that
// held a secret.
inline void SecureZeroMemory(void* at, size_t size) { explicit_bzero(at, size); }

// Results of ReadUserSecret.
#define SECRET_FOUND 0        // the secret is in the buffer
#define SECRET_MISSING -1     // neither the variable nor the file is there
#define SECRET_EXPOSED -2     // the file can be read by others than its owner, or is not the user's: not used
#define SECRET_UNREADABLE -3  // the file is there but is not a readable regular file
#define SECRET_TOO_LONG -4    // the secret does not fit the buffer

// The secret from the environment variable `variable` when it is set and not empty, else
// the first line of the file `fileName` of the configuration directory (its line end
// dropped). `buffer` (`size` bytes) gets the NUL-terminated secret only on SECRET_FOUND;
// on every other result it holds an empty text.
int ReadUserSecret(const char* variable, const char* fileName, char* buffer, int size);

// The host path of that file, for telling the user where to put the secret. Cut short
// (always NUL-terminated) when it does not fit.
void UserSecretPath(const char* fileName, WCHAR* buffer, int size);
