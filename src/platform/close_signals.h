// The system's requests to end the program (close_watch.h) handed to the window, so that
// the day is merged back before the process ends rather than the report files being left.
#pragma once

#include <functional>

class QObject;

namespace rozurazi {

// Takes the close signals over (HandOverCloseSignals, which waits while the start's own
// answer to one runs) and from now on calls `close` for each on the thread of `owner`, from
// its event loop (a dialog's too), never inside the signal handler; `owner` keeps the
// notifier alive. A signal that comes again while `close` runs waits for it. Nothing to do on
// Windows, where a session's end reaches the windows as a close of their own.
void RouteCloseSignals(QObject* owner, std::function<void()> close);

}  // namespace rozurazi
