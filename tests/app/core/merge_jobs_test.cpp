// Merging one-file jobs into one: entries in list order, the first job's id,
// settings and a unique output name, only one-file jobs taken, formats that
// differ reported.
#include "app/core/merge_jobs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.h"
#include "media_info_builder.h"
#include "win/codepage.h"

namespace qelo::app {
namespace {

// Each test gets its own temporary folder for output names and a fresh job list.
class MergeJobsTest : public ::testing::Test {
 protected:
  // A one-file job of `seconds` with output <dir>/<name>.mp4.
  TWorkGroupClass* AddJob(const std::string& name, int seconds, int32_t formatIndex = 0) {
    // The job gets MP4 settings, an output in the temporary folder and one video source lasting
    // the given seconds. The source must be accepted for the job to be a one-file job.
    TWorkGroupClass* job = jobs.AddJob();
    job->formatIndex = formatIndex;
    job->GetFormatSettings().formatId = FORMAT_MP4;
    job->SetOutputName(dir.File(name + ".mp4"));
    test::MediaInfoBuilder info;
    info.Video(seconds, 320, 240, 25, 1);
    EXPECT_TRUE(job->AddSourceEntry("/media/" + name + ".avi", info.Get()));
    return job;
  }
  std::string EntryName(const TWorkGroupClass& job, int index) { return job.EntryFileName(index); }

  test::TempDir dir;
  TWorkGroupClassArray jobs;
};

TEST_F(MergeJobsTest, JoinsTheFilesInListOrderIntoTheFirstJob) {
  TWorkGroupClass* a = AddJob("a", 3);
  TWorkGroupClass* b = AddJob("b", 4);
  TWorkGroupClass* c = AddJob("c", 5);
  a->done = 1;
  a->engineIndex = 3;
  const int32_t firstId = a->groupId;
  // The ids are passed as a, c, b, and the entries follow that order. mergedIds lists the absorbed
  // jobs c and b in the same order, which is 3 then 2 here.
  const TMergeResult merged = MergeJobs(jobs, {a->groupId, c->groupId, b->groupId});
  ASSERT_NE(merged.job, nullptr);
  EXPECT_EQ(merged.job->groupId, firstId);
  EXPECT_EQ(merged.mergedIds, (std::vector<int32_t>{3, 2}));
  EXPECT_FALSE(merged.formatsDiffered);
  ASSERT_EQ(jobs.Count(), 1);
  const TWorkGroupClass& job = *jobs.JobAt(0);
  ASSERT_EQ(job.EntryCount(), 3);
  EXPECT_EQ(EntryName(job, 0), "a.avi");
  EXPECT_EQ(EntryName(job, 1), "c.avi");
  EXPECT_EQ(EntryName(job, 2), "b.avi");
  EXPECT_EQ(job.JobCaption(), "Merge Workgroup");
  // The three sources last 3 + 4 + 5 seconds, so the merged duration is 12 seconds.
  EXPECT_EQ(job.GetTotalDuration(), 12 * QELO_TIME_UNITS_PER_SECOND);
  EXPECT_EQ(job.done, 0) << "a merged job is converted again";
  EXPECT_EQ(job.engineIndex, -1);
  // a.mp4 is not on disk and is the first job's own name, so it stays without a number.
  EXPECT_EQ(job.GetOutputName(), dir.File("a.mp4"));
}

TEST_F(MergeJobsTest, TheOutputNameIsMadeUniqueAgainstFilesAndOtherJobs) {
  TWorkGroupClass* a = AddJob("a", 3);
  TWorkGroupClass* b = AddJob("b", 3);
  // a.mp4 is taken on disk and a(1).mp4 by another job, so the merged job's name moves on to a(2).
  std::ofstream(dir.File("a.mp4")) << "an earlier output";
  TWorkGroupClass* other = AddJob("x", 3);
  other->SetOutputName(dir.File("a(1).mp4"));
  const TMergeResult merged = MergeJobs(jobs, {a->groupId, b->groupId});
  ASSERT_NE(merged.job, nullptr);
  EXPECT_EQ(merged.job->GetOutputName(), dir.File("a(2).mp4"));
}

TEST_F(MergeJobsTest, TakesOnlyOneFileJobsAndNeedsTwoOfThem) {
  TWorkGroupClass* a = AddJob("a", 3);
  TWorkGroupClass* b = AddJob("b", 3);
  TWorkGroupClass* c = AddJob("c", 3);
  // This merge leaves two jobs: a, and b now holding two files.
  ASSERT_NE(MergeJobs(jobs, {b->groupId, c->groupId}).job, nullptr);
  // b now holds two files: merging it again with a takes a alone, which is
  // not enough.
  EXPECT_EQ(MergeJobs(jobs, {b->groupId, a->groupId}).job, nullptr);
  EXPECT_EQ(MergeJobs(jobs, {a->groupId, a->groupId}).job, nullptr) << "one job named twice is one job";
  // An id that no job has leaves only a, which is again too few.
  EXPECT_EQ(MergeJobs(jobs, {a->groupId, 999}).job, nullptr);
  EXPECT_EQ(MergeJobs(jobs, {}).job, nullptr);
  // The failed merges leave the job count and each job's entries as they were.
  EXPECT_EQ(jobs.Count(), 2);
  EXPECT_EQ(a->EntryCount(), 1);
  EXPECT_EQ(b->EntryCount(), 2);
}

TEST_F(MergeJobsTest, DifferentFormatsTakeTheFirstsAndSaySo) {
  TWorkGroupClass* a = AddJob("a", 3, 0);
  TWorkGroupClass* b = AddJob("b", 3, 2);
  b->GetFormatSettings().formatId = FORMAT_AVI;
  const int32_t formatId = a->GetFormatSettings().formatId;
  const TMergeResult merged = MergeJobs(jobs, {a->groupId, b->groupId});
  ASSERT_NE(merged.job, nullptr);
  EXPECT_TRUE(merged.formatsDiffered);
  // The first job's format index and format id are kept over b's.
  EXPECT_EQ(merged.job->formatIndex, 0);
  EXPECT_EQ(merged.job->GetFormatSettings().formatId, formatId);
  EXPECT_EQ(MergedFormatText("MP4 Video", true), "MP4 Video (first file's format)");
  EXPECT_EQ(MergedFormatText("MP4 Video", false), "MP4 Video");
}

TEST_F(MergeJobsTest, AWholeListOfJobsBecomesOneJob) {
  std::vector<int32_t> ids;
  // Fills the list to kMaxJobs one-file jobs named f0, f1 and onwards.
  for (int i = 0; i < TWorkGroupClassArray::kMaxJobs; ++i) ids.push_back(AddJob("f" + std::to_string(i), 1)->groupId);
  const TMergeResult merged = MergeJobs(jobs, ids);
  ASSERT_NE(merged.job, nullptr);
  // All of them fit into one job's sources, and the last slot holds f127.
  EXPECT_EQ(merged.job->EntryCount(), MAX_GROUP_SOURCES);
  EXPECT_EQ(jobs.Count(), 1);
  EXPECT_EQ(EntryName(*merged.job, MAX_GROUP_SOURCES - 1), "f127.avi");
}

}  // namespace
}  // namespace qelo::app
