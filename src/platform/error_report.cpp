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

QString WithPathSeparators(const QString& text, QChar separator) {
  QString out = text;
  const auto isSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
  const auto ends = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('"') || c == QLatin1Char('\r'); };
  qsizetype i = 0;
  const qsizetype n = out.size();
  while (i < n) {
    const bool drive = i + 2 < n && out[i].isLetter() && out[i + 1] == QLatin1Char(':') && isSeparator(out[i + 2]) &&
                       (i == 0 || !out[i - 1].isLetterOrNumber());
    const bool share = i + 1 < n && out[i] == QLatin1Char('\\') && out[i + 1] == QLatin1Char('\\');
    if (!drive && !share) {
      ++i;
      continue;
    }
    for (; i < n && !ends(out[i]); ++i) {
      if (out[i].isSpace()) {
        // The path goes on past the space only when the next word holds a separator too.
        qsizetype word = i + 1;
        while (word < n && !out[word].isSpace() && !ends(out[word]) && !isSeparator(out[word])) ++word;
        if (word >= n || !isSeparator(out[word])) break;
      } else if (isSeparator(out[i])) {
        out[i] = separator;
      }
    }
  }
  return out;
}

QString NativePaths(const QString& text) {
#ifdef _WIN32
  return WithPathSeparators(text, QLatin1Char('\\'));
#else
  return text;
#endif
}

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

void ShowErrorBox(const QString& shown) {
  const QString text = NativePaths(shown);
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  Show(QMessageBox::Critical, text);
}

void ShowWarningBox(const QString& shown) {
  const QString text = NativePaths(shown);
  if (Presenter()) {
    Presenter()(text);
    return;
  }
  Show(QMessageBox::Warning, text);
}

void ShowMessageBox(const QString& text) { Show(QMessageBox::NoIcon, NativePaths(text)); }

void SetErrorPresenter(ErrorPresenter presenter) { Presenter() = std::move(presenter); }

bool AskQuestion(const QString& asked) {
  const QString text = NativePaths(asked);
  if (Asker()) return Asker()(text);
  if (Unattended()) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    return false;
  }
  // A question, not an error: the question's icon.
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(kApplicationTitle), WrappableAtSeparators(text),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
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
