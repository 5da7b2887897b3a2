// The floor the program's start and close are measured against: a Qt Widgets program of
// the same shape and size, a checked list of as many rows and an 80-column viewer showing
// one report, and nothing else. Shows the report file given as its argument.
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("trivial viewer");
  auto* client = new QWidget(&window);
  window.setCentralWidget(client);
  window.setFixedSize(984, 562);
  auto* list = new QListWidget(client);
  list->setGeometry(0, 30, 270, 300);
  list->setFlow(QListView::TopToBottom);
  list->setWrapping(true);
  list->setUniformItemSizes(true);
  for (int i = 0; i < 1023; ++i) {
    auto* item = new QListWidgetItem(QString("E%1Kee").arg(i, 3, 10, QChar('0')), list);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  auto* viewer = new QPlainTextEdit(client);
  viewer->setGeometry(270, 0, 666, 545);
  viewer->setReadOnly(true);
  QFile report(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
  if (report.open(QIODevice::ReadOnly)) viewer->setPlainText(QString::fromLatin1(report.readAll()));
  window.show();
  return app.exec();
}
