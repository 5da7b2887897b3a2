/*
 * Shows errors, warnings, plain messages and yes/no questions in modal boxes, or on standard error
 * when the environment marks the run as unattended. Exceptions caught by
 * GuardedApplication::notify or by the header's RunGuarded become text here and end in
 * ShowErrorBox. Errors, warnings and questions first look for a replacement function held in a
 * static, which wins over both the box and the unattended output.
 */
#include "platform/error_report.h"

#include <QMessageBox>
#include <cstdio>

namespace rozurazi {

namespace {

// Built on first use, so a setter may run at any point of start-up. An empty function tests false,
// which means the real box.
ErrorPresenter& Presenter() {
  static ErrorPresenter presenter;
  return presenter;
}

QuestionPresenter& Asker() {
  static QuestionPresenter presenter;
  return presenter;
}

// Set but empty counts as unset; any other value turns it on, even "0".
bool Unattended() { return !qEnvironmentVariableIsEmpty("ROZURAZI_UNATTENDED"); }

void Show(QMessageBox::Icon icon, const QString& text) {
  if (Unattended()) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    return;
  }
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), WrappableAtSeparators(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace

// Pairs the quotes from left to right and marks only quoted parts that hold a slash or backslash.
// In "/a b/c-d" both slashes get a break mark, the space becomes a hard one and the hyphen gets a
// joiner.
QString WrappableAtSeparators(const QString& text) {
  constexpr QChar kBreak(0x200B);    // zero width space: a line may break here
  constexpr QChar kNoBreak(0x2060);  // word joiner: no line breaks here
  constexpr QChar kHardSpace(0x00A0);
  QString out;
  out.reserve(text.size() + text.size() / 4);
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = text.indexOf(QLatin1Char('"'), from);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    // A quote without a partner ends the search; the text from there on is copied unchanged after
    // the loop.
    if (close < 0) break;
    const QStringView quoted = QStringView(text).mid(open + 1, close - open - 1);
    out += QStringView(text).mid(from, open + 1 - from);
    if (quoted.contains(QLatin1Char('/')) || quoted.contains(QLatin1Char('\\'))) {
      for (QChar c : quoted) {
        if (c == QLatin1Char(' ')) {
          out += kHardSpace;
        } else {
          out += c;
          if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out += kBreak;
          else if (c == QLatin1Char('-'))
            out += kNoBreak;
        }
      }
    } else {
      out += quoted;
    }
    out += QLatin1Char('"');
    from = close + 1;
  }
  out += QStringView(text).mid(from);
  return out;
}

void ShowErrorBox(const QString& text) {
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  Show(QMessageBox::Critical, text);
}

void ShowWarningBox(const QString& text) {
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  Show(QMessageBox::Warning, text);
}

void ShowMessageBox(const QString& text) { Show(QMessageBox::NoIcon, text); }

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

bool AskQuestion(const QString& text) {
  if (Asker()) return Asker()(text);
  if (Unattended()) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
  }
  QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), text,
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
  // Enter alone must not agree to anything.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void SetQuestionPresenter(QuestionPresenter presenter) { Asker() = std::move(presenter); }

void ReportError(const std::exception& error) { ShowErrorBox(QString::fromUtf8(error.what())); }

void ReportUnknownError() { ShowErrorBox(QStringLiteral("Unknown error")); }

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ReportError(error);
  } catch (...) {
    ReportUnknownError();
  }
  // False tells Qt the event was not handled; the event loop goes on.
  return false;
}

}  // namespace rozurazi
