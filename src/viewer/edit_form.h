// The scratch editor: the report of the selected row, editable, closed with OK.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace rozurazi {

class TEditForm : public QDialog {
  Q_OBJECT

 public:
  explicit TEditForm(QWidget* parent = nullptr);

 public slots:
  // Closes the editor with the OK result.
  void EditOKClick();

 public slots:
  // The close box (and Escape): edits made are thrown away only when the user says so.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 public:
  QPlainTextEdit* EditMemo = nullptr;
  QPushButton* EditOK = nullptr;
};

}  // namespace rozurazi
