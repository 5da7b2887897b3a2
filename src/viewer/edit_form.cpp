#include "viewer/edit_form.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <cmath>

#include "platform/error_report.h"
#include "viewer/controls.h"
#include "viewer/options_form.h"

namespace rozurazi {

namespace {

constexpr int kMemoLeft = 118;
constexpr int kMemoWidth = 660;
constexpr int kMemoHeight = 420;

}  // namespace

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
  setObjectName("EditForm");
  setWindowTitle("Edit");
  setFont(NamedFont("Consolas", 16, false, QFont::Monospace));

  EditMemo = new QPlainTextEdit(this);
  EditMemo->setObjectName("EditMemo");
  EditMemo->setGeometry(kMemoLeft, 0, kMemoWidth, kMemoHeight);
  EditMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  EditMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A report runs to hundreds of lines: the bar shows where in it the user is.
  EditMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  EditMemo->setUndoRedoEnabled(true);
  {
    // The viewer's face: 80 columns fill the text's width inside the frame, the scroll bar,
    // the document's margins and the cursor's pixel.
    EditMemo->ensurePolished();
    const int margin = static_cast<int>(std::ceil(EditMemo->document()->documentMargin()));
    const int scrollBar = EditMemo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, EditMemo);
    EditMemo->setFont(ViewerFont(kMemoWidth - 2 * EditMemo->frameWidth() - scrollBar - 2 * margin - 2));
  }
  SetColourPair(EditMemo, QColor(0, 0, 128), QColor(227, 227, 227));  // navy on the 3-D light colour
  KeepSelectionVisible(EditMemo);

  EditOK = new QPushButton("OK", this);
  EditOK->setObjectName("EditOK");
  EditOK->setGeometry(0, 360, 108, 54);
  EditOK->setFont(NamedFont("Lucida Sans", 24, false, QFont::SansSerif));
  EditOK->setAutoDefault(false);  // Enter in the memo makes a new line
  connect(EditOK, &QPushButton::clicked, this, &TEditForm::EditOKClick);

  setFixedSize(kMemoLeft + kMemoWidth, kMemoHeight);
}

void TEditForm::showEvent(QShowEvent* event) {
  CentreOnParent(this);
  QDialog::showEvent(event);
  EditMemo->setFocus();
}

void TEditForm::EditOKClick() { accept(); }

void TEditForm::reject() {
  if (EditMemo->document()->isModified() &&
      !AskQuestion("Close the editor and throw away the changes made to this report?\n"
                   "Click No to go on editing; OK saves them.")) {
    return;
  }
  QDialog::reject();
}

}  // namespace rozurazi
