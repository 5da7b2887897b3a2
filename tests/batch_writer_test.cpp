#include "data/batch_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/error.h"
#include "support/failing_files.h"
#include "support/test_support.h"

namespace rozurazi {
namespace {

// Without threads and with them, the files come out as if written in turn.
class BatchWriterTest : public ::testing::TestWithParam<std::size_t> {};

// A name written again and again, back to back, ends with what was queued last; every file
// created is reported once per write, in the order queued.
TEST_P(BatchWriterTest, TheLastFileQueuedUnderANameIsTheOneKept) {
  TempDir dir;
  std::vector<std::string> queued;
  {
    BatchWriter writer(dir.Folder(), GetParam());
    for (int n = 0; n < 300; ++n) {
      for (int version = 1; version <= 4; ++version) {
        const std::string name = "F" + std::to_string(n);
        writer.Write(name, "file " + std::to_string(n) + " version " + std::to_string(version) + "\r\n");
        queued.push_back(name);
      }
    }
    std::vector<std::string> created;
    writer.Finish(created);
    EXPECT_EQ(created, queued);
  }
  for (int n = 0; n < 300; ++n)
    ASSERT_EQ(dir.Read("F" + std::to_string(n)), "file " + std::to_string(n) + " version 4\r\n") << n;
}

// The first file that fails, in the order queued, is the error raised; everything queued
// before it is written, and what was created is reported even so.
TEST_P(BatchWriterTest, TheFirstFailureInQueueOrderIsRaised) {
  TempDir dir;
  FailingFiles faults;
  faults.FailCreate("/F050");
  faults.FailWriteAfter("/F120", 3);
  BatchWriter writer(dir.Folder(), GetParam());
  for (int n = 0; n < 200; ++n) {
    std::string name = std::to_string(n);
    name.insert(0, 3 - name.size(), '0');
    writer.Write("F" + name, "file " + name + "\r\n");
  }
  std::vector<std::string> created;
  try {
    writer.Finish(created);
    FAIL() << "no error";
  } catch (const IoError& error) {
    EXPECT_NE(std::string(error.what()).find("F050"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(dir.Exists("F050"));
  for (int n = 0; n < 50; ++n) {
    std::string name = std::to_string(n);
    name.insert(0, 3 - name.size(), '0');
    EXPECT_EQ(dir.Read("F" + name), "file " + name + "\r\n");
    EXPECT_EQ(created.at(static_cast<std::size_t>(n)), "F" + name);
  }
  for (const std::string& name : created) EXPECT_NE(name, "F050");
  // Nothing more is taken once a file has failed.
  EXPECT_TRUE(writer.Failed());
  writer.Write("late", "x");
  EXPECT_THROW(writer.Finish(created), IoError);
  EXPECT_FALSE(dir.Exists("late"));
}

INSTANTIATE_TEST_SUITE_P(Threads, BatchWriterTest, ::testing::Values(std::size_t{0}, std::size_t{2}, std::size_t{4}));

}  // namespace
}  // namespace rozurazi
