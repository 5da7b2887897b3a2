/*
 * Turns the bytes a signal handler leaves in a pipe into calls of `close` on Qt's event loop, once
 * the watcher thread has let go.
 */
#include "platform/close_signals.h"

#include <QObject>
#include <utility>

#include "platform/close_watch.h"

#ifndef _WIN32
#include <unistd.h>

#include <QSocketNotifier>
#endif

namespace rozurazi {

#ifdef _WIN32

void RouteCloseSignals(QObject*, std::function<void()>) { HandOverCloseSignals(); }

#else

void RouteCloseSignals(QObject* owner, std::function<void()> close) {
  const int pipe = CloseSignalDescriptor();
  HandOverCloseSignals();
  if (pipe < 0) return;
  auto* notifier = new QSocketNotifier(pipe, QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, pipe, close = std::move(close)] {
    char bytes[16];
    // Empties up to 16 bytes, so three signals already waiting give one close.
    [[maybe_unused]] const ssize_t got = ::read(pipe, bytes, sizeof bytes);
    // An event loop run inside `close` would otherwise enter this again.
    notifier->setEnabled(false);  // one close at a time
    close();
    notifier->setEnabled(true);
  });
}

#endif

}  // namespace rozurazi
