#include "platform/close_watch.h"

#include <mutex>
#include <thread>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace rozurazi {

namespace {

std::mutex handOver;
bool handedOver = false;

}  // namespace

#ifdef _WIN32

void CatchCloseSignals(std::function<void()>) {}

int CloseSignalDescriptor() { return -1; }

bool HandOverCloseSignals() {
  std::lock_guard<std::mutex> lock(handOver);
  return !std::exchange(handedOver, true);
}

#else

namespace {

int signalPipe[2] = {-1, -1};
int stopPipe[2] = {-1, -1};
// Never destroyed: an exit of the process from anywhere must not find a thread to end.
std::thread* watcher = nullptr;

// Only what a signal handler may do: one byte into the pipe.
extern "C" void OnCloseSignal(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t put = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

bool InstallHandlers() {
  if (signalPipe[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return false;
  ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
  return true;
}

// Waits for a signal or for the hand-over; answers the first signal that comes before it.
void Watch(const std::function<void()>& atSignal) {
  pollfd waits[2] = {{signalPipe[0], POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
  for (;;) {
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[1].revents != 0) return;
    if (waits[0].revents == 0) continue;
    std::lock_guard<std::mutex> lock(handOver);
    if (handedOver) return;  // the byte stays for the one who took over
    char bytes[16];
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], bytes, sizeof bytes);
    // The hand-over waits on the lock meanwhile: the process is expected to end in here.
    atSignal();
  }
}

}  // namespace

void CatchCloseSignals(std::function<void()> atSignal) {
  std::lock_guard<std::mutex> lock(handOver);
  if (signalPipe[0] >= 0 || !InstallHandlers()) return;
  if (!atSignal || handedOver || ::pipe2(stopPipe, O_CLOEXEC) != 0) return;
  try {
    watcher = new std::thread(Watch, std::move(atSignal));
  } catch (...) {
    // No thread to be had: the signals wait in the pipe until the window reads them.
  }
}

int CloseSignalDescriptor() {
  std::lock_guard<std::mutex> lock(handOver);
  return InstallHandlers() ? signalPipe[0] : -1;
}

bool HandOverCloseSignals() {
  {
    std::lock_guard<std::mutex> lock(handOver);
    if (std::exchange(handedOver, true)) return false;
  }
  if (watcher != nullptr) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t put = ::write(stopPipe[1], &stop, 1);
    if (watcher->get_id() != std::this_thread::get_id()) watcher->join();
  }
  return true;
}

#endif

}  // namespace rozurazi
