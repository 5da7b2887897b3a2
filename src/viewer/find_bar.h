// Finding text in the viewer: a bar over the viewer that finds as the user types, moves
// from hit to hit and marks them all, and the list of "Find in all reports".
#pragma once

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "data/report_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace rozurazi {

class FindBar : public QWidget {
  Q_OBJECT

 public:
  // A bar over the top of `viewer`, hidden until opened.
  FindBar(QPlainTextEdit* viewer, QWidget* parent);

  // Shows the bar with the keyboard in its text, all of it selected.
  void Open();
  // Hides the bar and its marks; the keyboard goes back to the viewer.
  void Close();
  // Moves to the next hit (or the previous one), wrapping at the ends; opens the bar
  // first when it is closed.
  void Next(bool forward);
  // Finds anew in what the viewer shows now (after another report was put there).
  void Refresh();
  // Opens the bar on `text` with the hit at (`line`, `column`) of the viewer current.
  void ShowHit(const QString& text, std::size_t line, std::size_t column);

  // The needle in code page 437; false when the text holds a character the reports cannot.
  bool Needle(std::string& bytes) const;
  MatchCase Case() const;
  const std::vector<TextHit>& Hits() const { return hits_; }
  int Current() const { return current_; }

 signals:
  void findAllRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search(bool fromAnchor);
  void MoveTo(int hit, bool wrapped);
  void Mark();
  void Place();

  QPlainTextEdit* viewer_;
  std::vector<TextHit> hits_;
  int current_ = -1;
  // Where the finding as one types starts: the viewer's top line when the bar opened.
  std::size_t anchorLine_ = 0;

 public:
  QLineEdit* FindText = nullptr;
  QToolButton* FindPrevious = nullptr;
  QToolButton* FindNext = nullptr;
  QCheckBox* MatchCaseBox = nullptr;
  QPushButton* FindAll = nullptr;
  QLabel* FindStatus = nullptr;
  QToolButton* CloseFind = nullptr;
};

// The lines of the listed reports that hold a text; choosing one (double click or Enter)
// raises `chosen` with its hit.
class FindResults : public QDialog {
  Q_OBJECT

 public:
  explicit FindResults(QWidget* parent);

  // Lists `found`, each line under the text of its row in `rowTexts`.
  void Fill(const QString& needle, const ReportSearch& found, const std::vector<std::string>& rowTexts);
  const std::vector<ReportHit>& Listed() const { return hits_; }
  // Chooses the listed line `index`, as a double click on it does.
  void Choose(int index);

 signals:
  void chosen(const rozurazi::ReportHit& hit);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<ReportHit> hits_;

 public:
  QLabel* Summary = nullptr;
  QTreeWidget* ResultList = nullptr;
  QPushButton* OpenButton = nullptr;
};

}  // namespace rozurazi
