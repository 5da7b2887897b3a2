// The start-up and close sequences through their host: which steps run, in which order, under
// which conditions, and what each hands to the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/archive.h"
#include "data/day_record.h"
#include "data/decode.h"
#include "data/error.h"
#include "data/file.h"
#include "data/session.h"
#include "data/settings.h"
#include "data/text_io.h"
#include "data/work_folder.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// Logs every call the sequence makes on the window and the platform; writes the embedded
// files as small stand-ins through the program's own writer, so a missing folder fails as it
// would for the real files.
class RecordingHost : public StartupHost {
 public:
  std::vector<std::string> calls;
  std::vector<CatalogueRow> rows;
  bool decodeAgain = false;  // the answer to the question before a decode over a changed day

  void SetCaption(const std::string& caption) override { calls.push_back("caption " + caption); }
  void CreateDesktopShortcut(const std::string& target, const std::string& caption) override {
    calls.push_back("shortcut " + target + " | " + caption);
  }
  void CopyResourceToFile(const std::string& resource, const std::string& path) override {
    calls.push_back("resource " + resource);
    LineWriter out(path);
    out.WriteLine(resource == "Z" ? "         1:00 -  1 Tam  -  6.0f" : "help " + resource);
    out.Close();
  }
  void ApplyPrintMode(int printMode) override { calls.push_back("print mode " + std::to_string(printMode)); }
  void SetArchiveButtonsEnabled(bool enabled) override { calls.push_back(enabled ? "archive on" : "archive off"); }
  void SetRaceDate(const std::string& date) override { calls.push_back("race date " + date); }
  void WarnIncompleteData(const std::string& warning) override { calls.push_back("warning " + warning); }
  void LoadCatalogue(const Catalogue& catalogue) override {
    calls.push_back("catalogue " + std::to_string(catalogue.Rows.size()));
    rows = catalogue.Rows;
  }
  void ApplyDefaultCheckMarks() override {
    calls.push_back("default marks");
    rozurazi::ApplyDefaultCheckMarks(rows);
  }
  void ShowFirstRowReport() override {
    if (!rows.empty()) calls.push_back("show " + rows.front().Text);
  }
  void ShowNotice(const std::string& text) override { calls.push_back("notice " + text); }
  bool AskDecodeAgain(const std::string& question) override {
    calls.push_back("question " + question);
    return decodeAgain;
  }

  // The calls of one kind (their first word), in order.
  std::vector<std::string> Of(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(kind, 0) == 0) out.push_back(c);
    return out;
  }
  // Index of the first call beginning with `prefix`, or -1.
  int IndexOf(const std::string& prefix) const {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

const std::string kDay =
    "\x0c@ARATam1128 A report\r\nline a\r\n"
    "\x0c@EPFTam1128 E report\r\nline e\r\n";

// The data file of `text`: a header block (one text block, day 10000), then the text encoded
// and padded with bytes that decode to the end-of-text byte.
std::string DataFileOf(const std::string& text) { return EncodeDataFile(text, 10000); }

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    work = WorkFolderOf(profile.Folder() + "Zoë Ünïcode");
    for (const char* sub : {"Exec", "Data", "Help", "Archive"}) profile.MakeDir(Rel(sub));
  }
  std::string Rel(const std::string& name) const { return work.substr(profile.Folder().size()) + name; }
  void Write(const std::string& name, const std::string& bytes) const { profile.Write(Rel(name), bytes); }
  bool Exists(const std::string& name) const { return profile.Exists(Rel(name)); }
  void Start() {
    inputs = {"/opt/r/Exec/Rozurazi", profile.Folder() + "Zoë Ünïcode", "1468363032"};
    DirtyUp(settings, state, inputs, host);
  }

  TempDir profile;
  std::string work;
  SettingsRecord settings;
  MainState state;
  StartupInputs inputs;
  RecordingHost host;
};

TEST_F(Session, FirstStartRunsEveryStepInOrderOnANonAsciiProfile) {
  Start();
  EXPECT_EQ(settings.WorkFolder, work);
  const std::vector<std::string> expected = {
      "caption /opt/r/Exec/Rozurazi        Build :  1468363032",
      // No program in the work folder's Exec/: the shortcut starts the one running.
      "shortcut /opt/r/Exec/Rozurazi | Brindlefield DEVEROZI",
      "print mode 2",
      "archive off",
      "resource A",
      "resource X",
      "resource E",
      "resource B",
      "resource Z",
      "default marks",
      "notice " + NoDataFileNotice(work),
  };
  EXPECT_EQ(host.calls, expected);
  // No options file: the defaults are written.
  EXPECT_EQ(profile.Read(Rel("Exec/Rozurazi.OPT")), "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n");
  EXPECT_TRUE(Exists("Help/X-Report.HLP"));
  EXPECT_TRUE(Exists("DezoDump.LST"));
}

// A new user's first start: no work folder yet. It is laid out, and the viewer says where
// the day's data file goes; the starts after it find the folder and say which file is missing.
TEST_F(Session, AMissingWorkFolderIsLaidOutAndTheViewerSaysWhereTheDataGoes) {
  std::filesystem::remove_all(TempDir::FsPath(profile.Folder() + "Zoë Ünïcode"));
  Start();
  for (const char* sub : {"Exec", "Data", "Help", "Archive"})
    EXPECT_TRUE(std::filesystem::is_directory(TempDir::FsPath(work + sub))) << sub;
  EXPECT_EQ(profile.Read(Rel("Exec/Rozurazi.OPT")), "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n");
  EXPECT_TRUE(Exists("Help/E-Report.HLP"));
  EXPECT_EQ(host.Of("notice"), std::vector<std::string>{"notice " + FirstStartNotice(work)});
  EXPECT_EQ(host.calls.back().rfind("notice", 0), 0u);
  const std::string notice = FirstStartNotice(work);
  EXPECT_NE(notice.find(work + "Data/Rozurazi.DAT"), std::string::npos) << notice;

  RecordingHost again;
  MainState st;
  DirtyUp(settings, st, inputs, again);
  EXPECT_EQ(again.Of("notice"), std::vector<std::string>{"notice " + NoDataFileNotice(work)});
  EXPECT_NE(NoDataFileNotice(work).find(work + "Data/Rozurazi.DAT"), std::string::npos);
}

// A work folder that exists is used as it is: nothing is added to it, a day's reports need no
// notice, and the shortcut starts the program the folder holds.
TEST_F(Session, AnExistingWorkFolderIsUsedAsItIs) {
  std::filesystem::remove_all(TempDir::FsPath(work + "Archive"));
  Write("Exec/" + std::string(names::kProgramFile), "program");
  Write("Data/Rozurazi.DAT", DataFileOf(kDay));
  Start();
  EXPECT_FALSE(std::filesystem::exists(TempDir::FsPath(work + "Archive")));
  EXPECT_EQ(host.Of("notice"), std::vector<std::string>{});
  EXPECT_EQ(host.Of("shortcut"),
            std::vector<std::string>{"shortcut " + work + "Exec/" + std::string(names::kProgramFile) +
                                     " | Brindlefield DEVEROZI"});

  // A text left by the last close is listed without a data file: no notice either; a text
  // that lists nothing gets one.
  std::filesystem::remove(TempDir::FsPath(work + "Data/Rozurazi.DAT"));
  for (const std::string& text : {kDay, std::string("no report here\r\n")}) {
    SCOPED_TRACE(text);
    Write("Rozurazi.TXT", text);
    RecordingHost h;
    MainState st;
    DirtyUp(settings, st, inputs, h);
    EXPECT_EQ(h.Of("notice").size(), text == kDay ? 0u : 1u);
  }
}

TEST_F(Session, OptionFlagsGiveThePrintModeAndThePaperFlags) {
  struct Case {
    const char* lineFour;  // the options file's line 4, or nullptr: no file, the record's flags
    std::uint16_t flags;
    int mode;
    bool legal;
    bool duplex;
  };
  const Case cases[] = {
      {"27", 0, 2, false, false},      {"57", 0, 5, false, false},      {"A7", 0, 2, true, false},
      {"F7", 0, 7, true, false},       {"87", 0, 0, true, false},       {nullptr, 0x1D, 5, true, true},
      {nullptr, 0x13, 3, false, true}, {nullptr, 0x0C, 4, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineFour ? c.lineFour : std::to_string(c.flags));
    TempDir dir;
    SettingsRecord s;
    s.OptionFlags = c.flags;
    MainState st;
    RecordingHost h;
    const std::string w = WorkFolderOf(dir.Folder() + "p");
    for (const char* sub : {"p/BrindlefieldData/Rozurazi/Exec", "p/BrindlefieldData/Rozurazi/Help"}) dir.MakeDir(sub);
    if (c.lineFour)
      dir.Write("p/BrindlefieldData/Rozurazi/Exec/Rozurazi.OPT", std::string("0\r\nA\r\nA\r\n") + c.lineFour);
    DirtyUp(s, st, {"/x", dir.Folder() + "p", "0"}, h);
    EXPECT_EQ(st.PrintMode, c.mode);
    EXPECT_EQ(s.LegalFlag, c.legal);
    EXPECT_EQ(s.DuplexFlag, c.duplex);
    EXPECT_EQ(h.Of("print mode"), std::vector<std::string>{"print mode " + std::to_string(c.mode)});
  }
}

TEST_F(Session, TheArchiveButtonsFollowTheTextAsItWasBeforeDecoding) {
  // A data file and no text: the decode makes the text, yet Save and Load stay off.
  Write("Data/Rozurazi.DAT", DataFileOf(kDay));
  Start();
  EXPECT_EQ(host.Of("archive"), std::vector<std::string>{"archive off"});
  EXPECT_LT(host.IndexOf("archive"), host.IndexOf("race date"));
  EXPECT_TRUE(Exists("Rozurazi.TXT"));

  // The next start finds the text the close left: on.
  RecordingHost again;
  MainState st;
  DirtyUp(settings, st, inputs, again);
  EXPECT_EQ(again.Of("archive"), std::vector<std::string>{"archive on"});
}

TEST_F(Session, ADataFileIsDecodedSplitListedAndItsFirstReportShown) {
  Write("Data/Rozurazi.DAT", DataFileOf(kDay));
  Start();
  EXPECT_EQ(host.Of("race date"), std::vector<std::string>{"race date Sun 15-Apr-2001"});
  // Decode after the embedded files, split and list after the decode, then the marks, then row 0.
  EXPECT_LT(host.IndexOf("resource Z"), host.IndexOf("race date"));
  EXPECT_LT(host.IndexOf("race date"), host.IndexOf("catalogue"));
  EXPECT_LT(host.IndexOf("catalogue"), host.IndexOf("default marks"));
  EXPECT_EQ(host.calls.back(), "show EPFTam1128");
  EXPECT_TRUE(settings.EmaxChanged);
  EXPECT_EQ(state.Keys.Count(), 2u);
  EXPECT_EQ(state.Schedule.Count(), 1u);
}

TEST_F(Session, WithoutADataFileTheTextOfTheLastCloseIsUsed) {
  Write("Rozurazi.TXT", kDay);
  Start();
  EXPECT_EQ(host.IndexOf("race date"), -1);
  EXPECT_EQ(host.Of("catalogue").size(), 1u);
  EXPECT_EQ(host.calls.back(), "show EPFTam1128");
}

TEST_F(Session, AFailingStepEndsTheSequenceThereKeepingWhatWentBefore) {
  profile.MakeDir(Rel(""));
  std::filesystem::remove_all(TempDir::FsPath(work + "Help"));
  Write("Data/Rozurazi.DAT", DataFileOf(kDay));
  EXPECT_THROW(Start(), IoError);
  // The shortcut and the print controls were set; nothing was decoded or listed.
  EXPECT_NE(host.IndexOf("shortcut"), -1);
  EXPECT_NE(host.IndexOf("print mode"), -1);
  EXPECT_EQ(host.IndexOf("race date"), -1);
  EXPECT_EQ(host.IndexOf("catalogue"), -1);
  EXPECT_FALSE(Exists("Rozurazi.TXT"));
}

// The close after a start that stopped before the split, or during it: the day's text is
// left as it is (it was replaced by nothing, or by the reports before the failure) and only
// the files the split wrote are removed.
struct IncompleteStart {
  const char* name;
  std::function<void(FailingFiles&, const std::string& work)> prepare;
};

void PrintTo(const IncompleteStart& c, std::ostream* os) { *os << c.name; }

class CloseAfterAnIncompleteStart : public Session, public ::testing::WithParamInterface<IncompleteStart> {};

TEST_P(CloseAfterAnIncompleteStart, LeavesTheText) {
  Write("Rozurazi.TXT", kDay);
  {
    FailingFiles faults;
    GetParam().prepare(faults, work);
    EXPECT_THROW(Start(), IoError);
  }
  EXPECT_FALSE(state.Keys.Complete());
  EXPECT_EQ(CleanUp(settings, state), "");
  EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), kDay);
  for (const char* name : {"ARATam1128", "AR~Tam1128", "EPFTam1128", "EP~Tam1128"}) EXPECT_FALSE(Exists(name)) << name;
  EXPECT_TRUE(Exists("Exec/Rozurazi.OPT"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CloseAfterAnIncompleteStart,
    ::testing::Values(IncompleteStart{"HelpIsMissing",
                                      [](FailingFiles&, const std::string& work) {
                                        std::filesystem::remove_all(TempDir::FsPath(work + "Help"));
                                      }},
                      IncompleteStart{"AReportCannotBeCreated",
                                      [](FailingFiles& f, const std::string&) { f.FailCreate("EP~Tam1128"); }},
                      IncompleteStart{"TheDiskFillsUpDuringTheSplit",
                                      [](FailingFiles& f, const std::string&) { f.FailWriteAfter("AR~Tam1128", 5); }}),
    [](const ::testing::TestParamInfo<IncompleteStart>& info) { return std::string(info.param.name); });

// A text without a section-start line lists no report; the close keeps it whole.
TEST_F(Session, CloseKeepsATextWithoutAnySection) {
  const std::string note = "a note with no report in it\r\nsecond line\r\n";
  Write("Rozurazi.TXT", note);
  Start();
  EXPECT_TRUE(state.Keys.Complete());
  EXPECT_EQ(state.Keys.Count(), 0u);
  EXPECT_EQ(CleanUp(settings, state), "");
  EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), note);
}

TEST_F(Session, CloseMergesBackOnceAndGoesOnPastAFileLeft) {
  Write("Rozurazi.TXT", "before\r\n" + kDay);
  Start();
  std::string left;
  {
    FailingFiles faults;
    faults.FailDelete("AR~Tam1128");
    left = CleanUp(settings, state);
  }
  EXPECT_NE(left.find("could not be deleted"), std::string::npos) << left;
  EXPECT_NE(left.find("AR~Tam1128"), std::string::npos) << left;
  EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), kDay);
  EXPECT_TRUE(Exists("Exec/Rozurazi.OPT"));  // the close went on
  // A second close finds the merge-back done.
  EXPECT_EQ(CleanUp(settings, state), "");
  EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), kDay);
}

// The first half of the close puts the text on disk and leaves the report files; the
// second deletes them, then writes the options. After a split that stopped part way the text is kept and
// the second half removes what the split wrote.
TEST_F(Session, CloseInTwoHalvesDeletesTheReportFilesLast) {
  struct Case {
    const char* name;
    bool splitComplete;
  };
  for (const Case& c : std::vector<Case>{{"complete", true}, {"incomplete", false}}) {
    Write("Rozurazi.TXT", "before\r\n" + kDay);
    Start();
    state.Keys.SetComplete(c.splitComplete);
    std::filesystem::remove(TempDir::FsPath(work + "Exec/Rozurazi.OPT"));
    CommitClose(settings, state);
    EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), c.splitComplete ? kDay : "before\r\n" + kDay) << c.name;
    EXPECT_FALSE(Exists("Exec/Rozurazi.OPT")) << c.name;
    EXPECT_TRUE(Exists("ARATam1128") && Exists("EP~Tam1128")) << c.name;
    // The two reports' files, then the split's file table, which goes last.
    ASSERT_EQ(state.MergedFiles.size(), 5u) << c.name;
    EXPECT_EQ(state.MergedFiles.back(), work + std::string(names::kSplitJournal)) << c.name;
    EXPECT_TRUE(Exists(std::string(names::kSplitJournal))) << c.name;
    // The text replaced is held until the second half, which gives its space back first.
#ifndef _WIN32
    ASSERT_EQ(state.ReplacedText != nullptr, c.splitComplete) << c.name;
    if (state.ReplacedText) {
      std::string old(16, '\0');
      old.resize(state.ReplacedText->Read(old.data(), old.size()));
      EXPECT_EQ(old, ("before\r\n" + kDay).substr(0, old.size())) << c.name;
    }
#endif
    EXPECT_EQ(FinishClose(settings, state), "") << c.name;
    EXPECT_EQ(state.ReplacedText, nullptr) << c.name;
    EXPECT_TRUE(Exists("Exec/Rozurazi.OPT")) << c.name;
    EXPECT_FALSE(Exists("ARATam1128") || Exists("AR~Tam1128") || Exists("EPFTam1128") || Exists("EP~Tam1128"))
        << c.name;
    EXPECT_TRUE(state.MergedFiles.empty()) << c.name;
    EXPECT_FALSE(Exists(std::string(names::kSplitJournal))) << c.name;
  }
}

TEST_F(Session, TheQuestionAfterAFailedCloseSaysWhatStaysWhere) {
  Write("Rozurazi.TXT", kDay);
  Start();
  std::string error;
  {
    FailingFiles readOnly;
    readOnly.FailCreate("");
    try {
      CleanUp(settings, state);
      ADD_FAILURE() << "the close went through";
    } catch (const IoError& e) {
      error = e.what();
    }
  }
  EXPECT_TRUE(Exists("ARATam1128") && Exists("EP~Tam1128"));
  const std::string question = CloseAnywayQuestion(error, settings, state);
  EXPECT_EQ(question.rfind(error + "\n\nClose Rozurazi anyway? Nothing is deleted if you do.\n\n", 0), 0u) << question;
  EXPECT_NE(question.find("The report files stay in the work folder (" + work + ")"), std::string::npos) << question;
  // The next start merges the run's changes back: the question must not say they are lost.
  EXPECT_NE(question.find("the next start merges the reports changed in this run back into Rozurazi.TXT"),
            std::string::npos)
      << question;
  EXPECT_NE(question.find("changes made to the reports in this run are kept"), std::string::npos) << question;
  EXPECT_EQ(question.find("not kept"), std::string::npos) << question;
  EXPECT_NE(question.find("The options of this run are not saved"), std::string::npos);

  // Once the reports are back, only the options are in question.
  CleanUp(settings, state);
  const std::string later = CloseAnywayQuestion("Cannot create file", settings, state);
  EXPECT_EQ(later.find("report files"), std::string::npos) << later;
}

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// The sequence run ahead of its window shows the window exactly what DirtyUp shows, in the
// same order, and sets the same state; the file steps happen before the window takes it
// over; an error comes after the calls of the steps before it.
TEST_F(Session, RunAheadShowsWhatDirtyUpShowsInOrder) {
  struct Case {
    const char* name;
    bool dataFile;
    bool helpMissing;
    bool optionsUnreadable = false;  // the sequence fails before the shortcut
  };
  const std::vector<Case> cases = {{"first start", false, false},
                                   {"a day", true, false},
                                   {"no Help", true, true},
                                   {"options unreadable", true, false, true}};
  for (const Case& c : cases) {
    std::vector<std::string> calls[2];
    std::size_t keys[2] = {0, 0};
    bool failed[2] = {false, false};
    for (int ahead = 0; ahead < 2; ++ahead) {
      TempDir run;
      const std::string runWork = WorkFolderOf(run.Folder() + "Zoë");
      for (const char* sub : {"Exec", "Data", "Help"}) run.MakeDir(runWork.substr(run.Folder().size()) + sub);
      if (c.helpMissing) std::filesystem::remove_all(TempDir::FsPath(runWork + "Help"));
      if (c.dataFile) TempDir::WriteFile(runWork + "Data/Rozurazi.DAT", DataFileOf(kDay));
      if (c.optionsUnreadable) std::filesystem::create_directories(TempDir::FsPath(runWork + "Exec/Rozurazi.OPT"));
      const StartupInputs runInputs{"/opt/r/Exec/Rozurazi", run.Folder() + "Zoë", "1468363032"};
      SettingsRecord runSettings;
      MainState runState;
      RecordingHost files, window;
      try {
        if (ahead) {
          StartupRun startup(runSettings, runInputs, files);
          startup.WaitForEnvironment();  // returns however far the sequence gets
          startup.TakeOver(runSettings, runState, window);
        } else {
          DirtyUp(runSettings, runState, runInputs, window);
        }
      } catch (const IoError&) {
        failed[ahead] = true;
      }
      // The file steps ran on the run's host, at once; everything else on the window.
      for (const std::string& call : files.calls) {
        EXPECT_TRUE(call.rfind("shortcut", 0) == 0 || call.rfind("resource", 0) == 0) << call;
      }
      window.calls.insert(window.calls.end(), files.calls.begin(), files.calls.end());
      for (std::string& call : window.calls) {
        if (const std::size_t at = call.find(run.Folder()); at != std::string::npos)
          call.erase(at, run.Folder().size());
      }
      calls[ahead] = window.calls;
      keys[ahead] = runState.Keys.Count();
      EXPECT_EQ(runSettings.WorkFolder, runWork) << c.name;
      if (!failed[ahead]) {
        EXPECT_TRUE(runState.Keys.Complete() || !c.dataFile) << c.name;
      }
    }
    EXPECT_EQ(failed[1], failed[0]) << c.name;
    EXPECT_EQ(failed[0], c.helpMissing || c.optionsUnreadable) << c.name;
    EXPECT_EQ(keys[1], keys[0]) << c.name;
    EXPECT_EQ(keys[0], c.dataFile && !c.helpMissing && !c.optionsUnreadable ? 2u : 0u) << c.name;
    // Screen calls in the same order; the file calls are the same ones.
    auto screen = [](std::vector<std::string> all) {
      std::erase_if(all, [](const std::string& call) {
        return call.rfind("shortcut", 0) == 0 || call.rfind("resource", 0) == 0;
      });
      return all;
    };
    auto fileCalls = [](std::vector<std::string> all) {
      std::erase_if(all, [](const std::string& call) {
        return call.rfind("shortcut", 0) != 0 && call.rfind("resource", 0) != 0;
      });
      return all;
    };
    EXPECT_EQ(screen(calls[1]), screen(calls[0])) << c.name;
    EXPECT_EQ(fileCalls(calls[1]), fileCalls(calls[0])) << c.name;
  }
}

// One of the work folder's folders replaced by a link to a folder outside it: every writer of
// that folder (the options file at start, the help texts at start, an archive, a kept text, a
// file in Data/) refuses with the message a report file's link gets, naming the link, and
// nothing is written outside.
struct LinkedFolderCase {
  const char* folder;
  // Writes what the program writes there; throws its refusal.
  std::function<void(const std::string& work, SettingsRecord&, MainState&, RecordingHost&, const StartupInputs&)> write;
};

void PrintTo(const LinkedFolderCase& c, std::ostream* out) { *out << c.folder; }

class ALinkInPlaceOfAFolder : public Session, public ::testing::WithParamInterface<LinkedFolderCase> {};

TEST_P(ALinkInPlaceOfAFolder, IsNeverWrittenThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "folder links need rights a test does not have on Windows";
#else
  const LinkedFolderCase& c = GetParam();
  TempDir outside;
  std::filesystem::remove(TempDir::FsPath(work + c.folder));
  std::filesystem::create_directory_symlink(TempDir::FsPath(outside.Folder()), TempDir::FsPath(work + c.folder));
  Write("Rozurazi.TXT", kDay);
  // The options file is there already unless its own folder is the one tried.
  if (std::string(c.folder) != "Exec")
    Write("Exec/Rozurazi.OPT", "0000\r\nAXE\r\n@ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n27\r\n");
  inputs = {"/opt/r/Exec/Rozurazi", profile.Folder() + "Zoë Ünïcode", "1468363032"};
  try {
    c.write(work, settings, state, host, inputs);
    ADD_FAILURE() << "written through the link";
  } catch (const IoError& error) {
    EXPECT_EQ(error.path(), work + c.folder);
    EXPECT_EQ(error.reason(), "a link stands in its place (it is left alone)");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(TempDir::FsPath(work + c.folder)));
  EXPECT_TRUE(std::filesystem::is_empty(TempDir::FsPath(outside.Folder())));
  GuardFolder({});
#endif
}

void StartDay(const std::string&, SettingsRecord& settings, MainState& state, RecordingHost& host,
              const StartupInputs& inputs) {
  DirtyUp(settings, state, inputs, host);
}

INSTANTIATE_TEST_SUITE_P(
    EachFolder, ALinkInPlaceOfAFolder,
    ::testing::Values(LinkedFolderCase{"Exec", StartDay}, LinkedFolderCase{"Help", StartDay},
                      LinkedFolderCase{"Archive",
                                       [](const std::string& work, SettingsRecord& settings, MainState& state,
                                          RecordingHost& host, const StartupInputs& inputs) {
                                         DirtyUp(settings, state, inputs, host);
                                         SaveArchive(ArchivePath(work, "Mine"), ArchiveSources(state.Keys, host.rows));
                                       }},
                      LinkedFolderCase{"Archive",
                                       [](const std::string& work, SettingsRecord& settings, MainState& state,
                                          RecordingHost& host, const StartupInputs& inputs) {
                                         DirtyUp(settings, state, inputs, host);
                                         CleanUp(settings, state);
                                         // A text that no decode wrote: kept before the next decode replaces it.
                                         TempDir::WriteFile(work + "Rozurazi.TXT", kDay + "an edit\r\n");
                                         KeepChangedCombinedText(work);
                                       }},
                      LinkedFolderCase{"Data",
                                       [](const std::string& work, SettingsRecord& settings, MainState& state,
                                          RecordingHost& host, const StartupInputs& inputs) {
                                         DirtyUp(settings, state, inputs, host);
                                         LineWriter out(work + "Data/Rozurazi.DAT");
                                         out.Close();
                                       }}),
    [](const ::testing::TestParamInfo<LinkedFolderCase>& info) {
      return std::string(info.param.folder) + std::to_string(info.index);
    });

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// A run ended without its close (killed, the power gone) after each kind of change, then the
// next start, which asks whether to decode the unchanged data file over a changed day: every
// change is found exactly once (in the day's text or in an archive), and an archive of the
// program's own is kept only where something changed.
const std::string kRecipeDay =
    "\x0c@ARATam1128 A report\r\nodds a\r\n"
    "\x0c@BRATam1128 B report\r\nline b\r\n"
    "\x0c@EPFTam1128 E report\r\nline e\r\n";

struct Recipe {
  const char* name;
  // What the run does to its files before it ends; `s` is the started session.
  std::function<void(class Recovery& s)> change;
  // Texts the change put into the day, each to be found exactly once afterwards.
  std::vector<std::string> marks;
  // The text the next start sees holds changes (it then asks before a decode).
  bool changed;
};

void PrintTo(const Recipe& r, std::ostream* os) { *os << r.name; }

class Recovery : public Session, public ::testing::WithParamInterface<std::tuple<Recipe, bool>> {
 public:
  std::string Report(const std::string& key) const { return state.Keys.ReportPath(key); }
  std::string Twin(const std::string& key) const { return state.Keys.TwinPath(key); }
  void Load(const std::string& name, const std::string& text) {
    Write("Archive/" + name, text);
    ArchiveLoad load;
    LoadArchive(ArchivePath(work, name), settings, state.Keys, state.Schedule, load);
    state.TextUnchanged = false;
  }
  // How often `mark` is in the day's text and the archives, together.
  int Count(const std::string& mark) const {
    int n = 0;
    auto countIn = [&](const std::string& bytes) {
      for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at + 1)) ++n;
    };
    if (Exists("Rozurazi.TXT")) countIn(profile.Read(Rel("Rozurazi.TXT")));
    for (const auto& entry : std::filesystem::directory_iterator(TempDir::FsPath(work + "Archive")))
      countIn(TempDir::ReadFile(entry.path().string()));
    return n;
  }
  std::vector<std::string> Kept() const {
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(TempDir::FsPath(work + "Archive"))) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("Kept", 0) == 0) kept.push_back(name);
    }
    return kept;
  }
  // The next start, after the run ended without its close.
  void StartAgain(bool decodeAgain) {
    state = MainState();
    host = RecordingHost();
    host.decodeAgain = decodeAgain;
    Start();
  }
};

TEST_P(Recovery, EveryChangeIsFoundOnceAndNothingUnchangedIsKept) {
  const auto& [recipe, decodeAgain] = GetParam();
  Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
  Start();
  const std::string decoded = profile.Read(Rel("Rozurazi.TXT"));  // padded as the data file is
  recipe.change(*this);
  StartAgain(decodeAgain);  // the run ended here without its close

  EXPECT_EQ(host.Of("question").size(), recipe.changed ? 1u : 0u);
  for (const std::string& mark : recipe.marks) EXPECT_EQ(Count(mark), 1) << mark;
  const bool keptExpected = recipe.changed && decodeAgain;
  EXPECT_EQ(Kept().size(), keptExpected && std::string(recipe.name) != "LoadNoEdit" ? 1u : 0u);
  if (!recipe.changed || decodeAgain) {
    // The day is the data file's again, byte for byte.
    EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")), decoded);
    EXPECT_TRUE(state.TextUnchanged);
  } else {
    EXPECT_FALSE(state.TextUnchanged);
    EXPECT_EQ(host.Of("race date").size(), 1u);  // the date still shows
  }
  // A clean close and another start: still no archive where nothing more changed.
  const std::size_t kept = Kept().size();
  CleanUp(settings, state);
  StartAgain(false);
  EXPECT_EQ(Kept().size(), kept);
  for (const std::string& mark : recipe.marks) EXPECT_EQ(Count(mark), 1) << mark;
}

INSTANTIATE_TEST_SUITE_P(
    Recipes, Recovery,
    ::testing::Combine(
        ::testing::Values(
            Recipe{"NoEdit", [](Recovery&) {}, {}, false},
            Recipe{"ScratchOfAnAReport",
                   [](Recovery& s) {
                     TempDir::WriteFile(s.Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
                   },
                   {"scratched a"},
                   true},
            Recipe{"EditOfAnEReportInItsTwin",
                   [](Recovery& s) {
                     TempDir::WriteFile(s.Twin("EPFTam1128"), "\x0c@EPFTam1128 E report\r\nedited e\r\n");
                   },
                   {"edited e"},
                   true},
            Recipe{"AnEmptiedReportBesideAnEdit",
                   [](Recovery& s) {
                     TempDir::WriteFile(s.Report("BRATam1128"), "");
                     TempDir::WriteFile(s.Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
                   },
                   {"scratched a"},
                   true},
            Recipe{"AMissingReportBesideAnEdit",
                   [](Recovery& s) {
                     std::filesystem::remove(TempDir::FsPath(s.Report("BRATam1128")));
                     TempDir::WriteFile(s.Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
                   },
                   {"scratched a"},
                   true},
            Recipe{"LoadThenScratch",
                   [](Recovery& s) {
                     s.Load("Mine", "\x0c@ARATam1128 A report\r\nloaded a\r\n");
                     TempDir::WriteFile(s.Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
                   },
                   {"scratched a"},
                   true},
            Recipe{"LoadNoEdit",
                   [](Recovery& s) { s.Load("Mine", "\x0c@ARATam1128 A report\r\nloaded a\r\n"); },
                   {},
                   true}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<Recipe, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "DecodedAgain" : "Kept");
    });

// An emptied report is an empty report, as a close makes it; a missing one comes from the text
// as it was. The start says what it did with the run's reports.
TEST_F(Recovery, TheStartSaysWhatItMergedBackAndWhatItTookFromTheText) {
  Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
  Start();
  TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
  TempDir::WriteFile(Twin("EPFTam1128"), "");
  // Emptied by the user, a while after the split.
  const auto split = std::filesystem::last_write_time(TempDir::FsPath(work + "Rozurazi.RUN"));
  std::filesystem::last_write_time(TempDir::FsPath(Twin("EPFTam1128")), split + std::chrono::seconds(2));
  std::filesystem::remove(TempDir::FsPath(Report("BRATam1128")));
  StartAgain(false);
  const std::vector<std::string> said = host.Of("warning");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("2 report(s) changed in that run (ARATam1128, EPFTam1128) are merged back"), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("1 report(s) (BRATam1128) were missing: they are taken from the text"), std::string::npos)
      << said[0];
  const std::string day = profile.Read(Rel("Rozurazi.TXT"));
  EXPECT_EQ(day, "\x0c@ARATam1128 A report\r\nscratched a\r\n\x0c@BRATam1128 B report\r\nline b\r\n");

  // A power cut leaves files empty that were written before the split ended: not emptied by
  // the user, so their reports come from the text.
  CleanUp(settings, state);
  StartAgain(false);
  TempDir::WriteFile(Report("BRATam1128"), "");
  std::filesystem::last_write_time(
      TempDir::FsPath(Report("BRATam1128")),
      std::filesystem::last_write_time(TempDir::FsPath(work + "Rozurazi.RUN")) - std::chrono::seconds(1));
  TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched again\r\n");
  StartAgain(false);
  const std::string cut = host.Of("warning").at(0);
  EXPECT_NE(cut.find("(BRATam1128) were empty"), std::string::npos) << cut;
  EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")),
            "\x0c@ARATam1128 A report\r\nscratched again\r\n\x0c@BRATam1128 B report\r\nline b\r\n");
}

// A new data file decodes without a question; the changed day is kept first. A text of which
// nothing is recorded is kept once, without a claim that it was changed.
TEST_F(Recovery, ANewDataFileDecodesAndATextWithoutARecordIsNotSaidToBeChanged) {
  Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
  Start();
  TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
  state.TextUnchanged = false;  // as the editor says
  CleanUp(settings, state);
  Write("Data/Rozurazi.DAT", DataFileOf("\x0c@ARATam1128 A report\r\nthe next day\r\n"));
  StartAgain(false);
  EXPECT_TRUE(host.Of("question").empty());
  EXPECT_EQ(Kept(), std::vector<std::string>{"Kept0001"});
  EXPECT_NE(host.Of("warning").at(0).find("held changes made since it was decoded"), std::string::npos);
  EXPECT_EQ(Count("scratched a"), 1);

  CleanUp(settings, state);
  std::filesystem::remove(TempDir::FsPath(work + "Rozurazi.STP"));
  Write("Rozurazi.TXT", "someone's text\r\n");
  StartAgain(false);
  const std::string said = host.Of("warning").at(0);
  EXPECT_EQ(said.find("changes"), std::string::npos) << said;
  EXPECT_NE(said.find("no record of what it held"), std::string::npos) << said;
  EXPECT_EQ(Count("someone's text"), 1);
}

// A kept copy that is byte for byte an archive already there is not written again, and the
// archives of the program's own stay within their bound, the user told of one let go.
TEST_F(Recovery, KeptArchivesAreNotRepeatedAndStayWithinTheirBound) {
  profile.MakeDir(Rel("Archive"));
  for (int n = 1; n <= kKeptArchives; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Kept%04d", n + 3);
    Write(std::string("Archive/") + name, "kept day " + std::to_string(n) + "\r\n");
  }
  Write("Rozurazi.TXT", "kept day 10\r\n");  // no record: kept, but it is Kept0013 already
  std::string said = KeepChangedCombinedText(work);
  EXPECT_NE(said.find("\"Kept0013\" already"), std::string::npos) << said;
  EXPECT_EQ(Kept().size(), static_cast<std::size_t>(kKeptArchives));

  Write("Rozurazi.TXT", "another day\r\n");
  said = KeepChangedCombinedText(work);
  EXPECT_NE(said.find("\"Kept0014\""), std::string::npos) << said;  // one past the newest
  EXPECT_NE(said.find("\"Kept0004\" was let go: Rozurazi keeps the newest 10"), std::string::npos) << said;
  EXPECT_FALSE(Exists("Archive/Kept0004"));
  EXPECT_EQ(Kept().size(), static_cast<std::size_t>(kKeptArchives));
}

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// A close whose step fails leaves a window that agrees with the files: nothing the window
// lists is deleted, the question says what was done, and whichever way the run ends (the
// close tried again, the process killed) the change made in the run is found once.
TEST_F(Recovery, AFailedCloseLeavesTheWindowOnItsReportFilesAndSaysWhatWasDone) {
  struct Case {
    const char* name;
    std::function<void(FailingFiles&)> fail;
    bool merged;  // the merge-back was done before the failing step
  };
  const std::vector<Case> cases = {
      {"the disk fills while the text is written", [](FailingFiles& f) { f.FailWriteAfter("Rozurazi.TXT", 10); },
       false},
      {"the options cannot be written", [](FailingFiles& f) { f.FailCreate("Rozurazi.OPT"); }, true},
  };
  for (const Case& c : cases) {
    for (bool killedAfter : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (killedAfter ? ", then killed" : ", then closed again"));
      std::filesystem::remove_all(TempDir::FsPath(work));
      for (const char* sub : {"Exec", "Data", "Help", "Archive"}) profile.MakeDir(Rel(sub));
      Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
      StartAgain(false);
      TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
      state.TextUnchanged = false;
      std::string error;
      {
        FailingFiles faults;
        c.fail(faults);
        try {
          CleanUp(settings, state);
        } catch (const IoError& e) {
          error = e.what();
        }
      }
      ASSERT_FALSE(error.empty());
      // The window still lists the day's reports, and their files are there.
      ASSERT_TRUE(state.Keys.Complete());
      ASSERT_EQ(state.Keys.Count(), 3u);
      for (std::size_t i = 0; i < state.Keys.Count(); ++i) EXPECT_TRUE(FileExists(state.Keys.ReportPathAt(i)));
      EXPECT_EQ(Count("scratched a"), c.merged ? 1 : 0);  // in the text, or in the report file alone
      const std::string question = CloseAnywayQuestion(error, settings, state);
      EXPECT_EQ(question.find("not kept"), std::string::npos) << question;
      EXPECT_NE(question.find(c.merged ? "The reports are merged back into Rozurazi.TXT"
                                       : "the next start merges the reports changed in this run back"),
                std::string::npos)
          << question;
      // Work goes on in the window: a second change of the same report.
      TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched twice\r\n");
      if (killedAfter) {
        StartAgain(false);
      } else {
        EXPECT_EQ(CleanUp(settings, state), "");
      }
      EXPECT_EQ(Count("scratched twice"), 1);
      EXPECT_EQ(Count("scratched a"), 0);
      EXPECT_TRUE(Kept().empty());
    }
  }
}

// After a split that stopped on a full disk, the close frees the space its files took before
// it writes anything.
TEST_F(Recovery, AfterASplitCutShortByAFullDiskTheCloseFreesItsFilesFirst) {
  Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
  {
    FailingFiles full;
    full.FailWriteAfter("BR~Tam1128", 5);
    EXPECT_THROW(Start(), IoError);
  }
  ASSERT_FALSE(state.Keys.Complete());
  // Every file operation of the close, in order.
  struct Log : FileFaults {
    std::vector<std::string> seen;
    int Check(const FileRequest& r, std::size_t&) override {
      if (r.operation == FileOperation::Delete) seen.push_back("delete " + r.shownPath);
      if (r.operation == FileOperation::Create) seen.push_back("create " + r.shownPath);
      return 0;
    }
  } log;
  FileFaults* before = InstallFileFaults(&log);
  CleanUp(settings, state);
  InstallFileFaults(before);
  int lastDelete = -1, firstCreate = static_cast<int>(log.seen.size());
  for (std::size_t i = 0; i < log.seen.size(); ++i) {
    if (log.seen[i].rfind("delete", 0) == 0) lastDelete = static_cast<int>(i);
    if (log.seen[i].rfind("create", 0) == 0) firstCreate = std::min(firstCreate, static_cast<int>(i));
  }
  EXPECT_GT(lastDelete, -1);
  EXPECT_LT(lastDelete, firstCreate) << ::testing::PrintToString(log.seen);
  EXPECT_FALSE(Exists("ARATam1128") || Exists("Rozurazi.RUN"));
}

}  // namespace
}  // namespace rozurazi

namespace rozurazi {
namespace {

// Run ahead of its window, the start asks its question through the window, which shows what
// came before it first; the sequence waits for the answer and goes on by it. A run nobody
// takes over keeps the changed day and ends.
TEST_F(Recovery, RunAheadAsksThroughTheWindowAndWaitsForTheAnswer) {
  Write("Data/Rozurazi.DAT", DataFileOf(kRecipeDay));
  Start();
  TempDir::WriteFile(Report("ARATam1128"), "\x0c@ARATam1128 A report\r\nscratched a\r\n");
  for (bool decodeAgain : {false, true}) {
    SCOPED_TRACE(decodeAgain ? "decoded again" : "kept");
    SettingsRecord runSettings;
    MainState runState;
    RecordingHost files, window;
    window.decodeAgain = decodeAgain;
    {
      StartupRun startup(runSettings, inputs, files);
      startup.TakeOver(runSettings, runState, window);
    }
    EXPECT_TRUE(files.Of("question").empty());
    ASSERT_EQ(window.Of("question").size(), 1u);
    // The recovery's message was shown before the question, the list after it.
    EXPECT_LT(window.IndexOf("print mode"), window.IndexOf("question"));
    EXPECT_LT(window.IndexOf("question"), window.IndexOf("catalogue"));
    EXPECT_EQ(runState.TextUnchanged, decodeAgain);
    EXPECT_EQ(Count("scratched a"), 1);
    EXPECT_EQ(profile.Read(Rel("Rozurazi.TXT")).find("scratched a") != std::string::npos, !decodeAgain);
    // The changed day kept, the next round starts from it.
    CleanUp(runSettings, runState);
  }
  Write("Rozurazi.TXT", "\x0c@ARATam1128 A report\r\nchanged by hand\r\n");
  {
    SettingsRecord runSettings;
    RecordingHost files;
    StartupRun abandoned(runSettings, inputs, files);
  }                              // returns: the question answered as nobody there would
  EXPECT_EQ(Kept().size(), 1u);  // from the round decoded again only
  EXPECT_EQ(Count("changed by hand"), 1);
  EXPECT_NE(profile.Read(Rel("Rozurazi.TXT")).find("changed by hand"), std::string::npos);
}

}  // namespace
}  // namespace rozurazi
