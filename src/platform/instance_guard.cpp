#include "platform/instance_guard.h"

#include <chrono>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include "platform/win_text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#endif

namespace rozurazi {

#ifdef _WIN32

bool AcquireInstanceGuard(const std::string& name, int waitMs) {
  // The handle is never closed: the system releases the mutex when the process ends.
  // A name without a "Global\\" prefix lives in the session's own namespace.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Widen(name).c_str());
  if (mutex == nullptr) return true;
  DWORD result = WaitForSingleObject(mutex, static_cast<DWORD>(waitMs));
  // Acquired, or abandoned by an owner that ended: the start goes on.
  return result != WAIT_TIMEOUT;
}

#else

std::string InstanceGuardPath(const std::string& name) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0') {
    std::string folder = runtime;
    if (folder.back() != '/') folder += '/';
    return folder + name;  // the user's own folder
  }
  // The temporary folder is every user's: the user id in the name keeps the lock per user,
  // as the runtime folder and a session's mutex are.
  std::error_code ec;
  std::string folder = std::filesystem::temp_directory_path(ec).string();
  if (ec || folder.empty()) folder = "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder + name + ".uid" + std::to_string(::getuid());
}

bool AcquireInstanceGuard(const std::string& name, int waitMs) {
  // flock belongs to the open file, so the descriptor stays open for the life of the
  // process; the kernel drops the lock when the process ends, however it ends.
  // Never through a link: in the shared temporary folder another user could plant one.
  int fd = ::open(InstanceGuardPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

#endif

}  // namespace rozurazi
