/*
 * Carries SIGTERM and SIGHUP from the signal handler into the Qt event loop: the handler writes a
 * byte into a socket pair, and a notifier on the other end runs the close callback.
 */
#include "platform/close_signals.h"

#include <QObject>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#endif

namespace rozurazi {

#ifdef _WIN32

void RouteCloseSignals(QObject*, std::function<void()>) {}

#else

namespace {

int signalPipe[2] = {-1, -1};

// Only what a signal handler may do: one byte into the pipe the event loop watches.
extern "C" void OnCloseSignal(int signal) {
  // The write may change errno, which the interrupted code may be about to check.
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t put = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void RouteCloseSignals(QObject* owner, std::function<void()> close) {
  // The pair is made once and reused by later calls; if that fails, signal handling stays as it
  // was.
  if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, close = std::move(close)] {
    char bytes[16];
    // Up to 16 waiting signals are drained together and cause one close.
    [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], bytes, sizeof bytes);
    notifier->setEnabled(false);  // one close at a time
    close();
    notifier->setEnabled(true);
  });
  // Installed last, so the handler never runs before its pipe exists.
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

#endif

}  // namespace rozurazi
