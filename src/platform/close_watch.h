// The system's requests to end the program (SIGTERM from a shutdown or `kill`, SIGHUP from a
// closed terminal or a logout, SIGINT from the terminal's Ctrl+C), caught from the first
// moment of the run: a signal never ends the process with the day's report files left.
// Until the window takes them over, a signal is answered on a thread of its own; from then
// on the window's event loop reads them (close_signals.h). Without Qt, so that the program's
// start installs it before anything else.
#pragma once

#include <functional>

namespace rozurazi {

// From now on SIGTERM, SIGHUP and SIGINT no longer end the process: each puts a byte into a
// pipe, and until HandOverCloseSignals() a thread of its own calls `atSignal` for the first
// one (which is expected to end the process; a signal that comes meanwhile waits). Only the
// first call installs; nothing to do on Windows, where a session's end reaches the windows
// as a close of their own.
void CatchCloseSignals(std::function<void()> atSignal = {});

// The reading end of the signals' pipe (installing the handlers when nothing has yet), or -1
// where there is none.
int CloseSignalDescriptor();

// Takes the signals over from the thread that answered them: from now on they wait in the
// pipe for whoever reads it. True for the first call; false when taken over already. While
// the thread answers a signal this waits for it (and the process ends meanwhile).
bool HandOverCloseSignals();

}  // namespace rozurazi
