// Keeps a second copy of the program from starting: a named lock held for the life of
// the process and released by the system when the process ends, however it ends.
#pragma once

#include <string>

namespace rozurazi {

constexpr const char* kInstanceGuardName = "!Rozurazi@@@";
constexpr int kInstanceGuardWaitMs = 2000;

// Tries for up to `waitMs` to take the lock `name` (on Linux a file of that name in
// $XDG_RUNTIME_DIR, else a file of that name and the user id in the temp folder; on
// Windows a named mutex of the session). The lock is per user either way.
// Returns false only when another process holds it for the whole wait. Once taken, the
// lock stays held until the process ends; a lock left by a process that ended is free.
// A lock that cannot be taken is not taken as free: IoError naming the lock file when it
// cannot be opened (a link or another user's file in its place, no such folder).
bool AcquireInstanceGuard(const std::string& name = kInstanceGuardName, int waitMs = kInstanceGuardWaitMs);

#ifndef _WIN32
// The lock file's path for `name`.
std::string InstanceGuardPath(const std::string& name);
#endif

}  // namespace rozurazi
