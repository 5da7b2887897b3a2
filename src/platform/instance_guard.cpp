#include "platform/instance_guard.h"

#include <chrono>
#include <thread>

#include "data/error.h"
#include "data/file.h"

#ifdef _WIN32
#include <windows.h>

#include <system_error>

#include "platform/win_text.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  if (mutex == nullptr) {
    throw IoError("Cannot create the lock", name, std::system_category().message(static_cast<int>(GetLastError())));
  }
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
  // A lock file that cannot be opened, or that another user made, is not a free lock.
  const std::string path = InstanceGuardPath(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    if (errno == ELOOP) throw IoError("Cannot create file", path, "a link stands in the lock file's place");
    ThrowIoError("Cannot create file", path, errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    throw IoError("Cannot create file", path, "the lock file belongs to another user or is not a plain file");
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int err = errno;
      ::close(fd);
      ThrowIoError("Cannot lock file", path, err);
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
