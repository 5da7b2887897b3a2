// The options dialog: which track groups and report types the report list shows, and how
// many performance lines an E report keeps per horse.
#pragma once

#include <QDialog>

#include "data/list_choice.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace rozurazi {

class UpDown;

class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsForm(QWidget* parent = nullptr);

  // The rows and the up-down from `choice`; the track rows are built anew each time.
  void Fill(const OptionsChoice& choice);
  // What the dialog shows now.
  OptionsChoice Choice() const;

 public slots:
  // Shows the up-down's new position in the panel; the settings take it with OK (Choice).
  void emaxupdownClick();
  void CheckAllTracksClick();
  void ClearAllTracksClick();
  void OptionsOkClick();

 protected:
  void showEvent(QShowEvent* event) override;

 public:
  QListWidget* TrackOptions = nullptr;
  QListWidget* ReportOptions = nullptr;
  QPushButton* CheckAllTracks = nullptr;
  QPushButton* ClearAllTracks = nullptr;
  QLabel* emaxlabel = nullptr;
  QLabel* emaxpanel = nullptr;
  UpDown* emaxupdown = nullptr;
  QPushButton* OptionsOk = nullptr;
};

// Places a dialog at the centre of its parent window (or of the screen without one).
void CentreOnParent(QWidget* dialog);

}  // namespace rozurazi
