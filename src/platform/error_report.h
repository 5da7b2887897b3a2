// The program's one error report: a failed operation shows its own message in an error
// box, the command in progress stops there, and the program keeps running.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace rozurazi {

constexpr const char* kApplicationTitle = "Rozurazi";

// Shows `text` in a modal box with an OK button. When ROZURAZI_UNATTENDED is set in the
// environment (scripted runs, tests of the whole program), the text goes to standard
// error instead and nothing waits for a click.
void ShowErrorBox(const QString& text);
void ShowWarningBox(const QString& text);
void ShowMessageBox(const QString& text);  // a plain message, no icon

// `text` for a box whose lines wrap: a quoted path may break only after a folder
// separator, never inside a name (invisible marks; the characters shown are the same).
QString WrappableAtSeparators(const QString& text);

// `text` with every path in it written with `separator`: a path starts at a drive's root
// ("C:\\" or "C:/") or a network share ("\\\\"), runs to the end of its line or its closing
// quote, and goes on past a space while the next word holds a separator as well (a profile
// "C:\\Users\\Ann Lee/..." stays one path). The core keeps its paths as it made them, with
// "/"; what the windows show goes through NativePaths.
QString WithPathSeparators(const QString& text, QChar separator);
// The system's own form: "\\" on Windows, the text unchanged elsewhere.
QString NativePaths(const QString& text);

// Replaces how error boxes are shown (null restores the real box). For tests of the
// windows built on this layer.
using ErrorPresenter = std::function<void(const QString& text)>;
void SetErrorPresenter(ErrorPresenter presenter);

// Asks `text` in a modal error box with Yes and No buttons; true for Yes. When
// ROZURAZI_UNATTENDED is set, the text goes to standard error and the answer is No.
bool AskQuestion(const QString& text);

// Replaces how questions are asked (null restores the real box). For tests of the windows.
using QuestionPresenter = std::function<bool(const QString& text)>;
void SetQuestionPresenter(QuestionPresenter presenter);

// The error report for an exception: its own message in the error box.
void ReportError(const std::exception& error);
void ReportUnknownError();

// Runs `step`; an exception it raises is reported and ends it. True when it ran to its end.
template <typename F>
bool RunGuarded(F&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    ReportError(error);
  } catch (...) {
    ReportUnknownError();
  }
  return false;
}

// A slot that runs guarded: connect(sender, signal, receiver, Guarded(receiver, &Class::Handler)).
// An error the handler raises is reported once and ends it there; no exception ever unwinds
// through Qt's own code.
template <typename Receiver, typename... Args>
auto Guarded(Receiver* receiver, void (Receiver::*handler)(Args...)) {
  return [receiver, handler](Args... args) { RunGuarded([&] { (receiver->*handler)(args...); }); };
}

// The application object: an exception that escapes an event handler is reported
// instead of ending the program.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace rozurazi
