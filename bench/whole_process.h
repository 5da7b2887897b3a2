// Runs a program as a whole process, as a user or a script starts it: its start-up, its
// work and its exit, timed from outside. No shell comes between, so two programs timed this
// way are compared like with like.
#pragma once

#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rozurazi::bench {

constexpr bool kCanRunProcesses = true;

// Starts `argv` (a path or a name looked up in PATH), its standard output into
// `stdoutPath` (created or truncated) or discarded, and waits for it. Returns its exit
// status, or -1 when it could not start or did not exit.
inline int RunProcess(const std::vector<std::string>& argv, const std::string& stdoutPath = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// True when `program` can be found in PATH.
inline bool ProgramExists(const std::string& program) { return RunProcess({"sh", "-c", "command -v " + program}) == 0; }

}  // namespace rozurazi::bench

#else

namespace rozurazi::bench {
constexpr bool kCanRunProcesses = false;
inline int RunProcess(const std::vector<std::string>&, const std::string& = {}) { return -1; }
inline bool ProgramExists(const std::string&) { return false; }
}  // namespace rozurazi::bench

#endif
