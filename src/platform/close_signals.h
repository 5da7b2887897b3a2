// The system's requests to end the program (SIGTERM from a shutdown or `kill`, SIGHUP from a
// closed terminal or a logout) handed to the window's own close, so that the day is merged
// back as the close box does it rather than the process ending with the report files left.
#pragma once

#include <functional>

class QObject;

namespace rozurazi {

// From now on SIGTERM and SIGHUP call `close` on the thread of `owner` (from its event
// loop, never inside the signal handler); `owner` keeps the notifier alive. A signal that
// comes again while `close` runs waits for it. Nothing to do on Windows, where a session's
// end reaches the windows as a close of their own.
void RouteCloseSignals(QObject* owner, std::function<void()> close);

}  // namespace rozurazi
