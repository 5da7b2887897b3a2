#include "platform/error_report.h"

#include <QMessageBox>
#include <cstdio>

namespace rozurazi {

namespace {

ErrorPresenter& Presenter() {
  static ErrorPresenter presenter;
  return presenter;
}

bool Unattended() { return !qEnvironmentVariableIsEmpty("ROZURAZI_UNATTENDED"); }

void Show(QMessageBox::Icon icon, const QString& text) {
  if (Unattended()) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    return;
  }
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace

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
  return false;
}

}  // namespace rozurazi
