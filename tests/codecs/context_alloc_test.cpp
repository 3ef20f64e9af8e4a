// A decoder or an encoder context that cannot be allocated: the bridge logs
// the failure and hands out no handle, and no exception leaves it. A
// program of its own, because it replaces operator new: armed, the next
// allocation of the calling thread fails as it would with no memory left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "codecs/codec_test_support.h"
#include "codecs/fixtures.h"
#include "common/temp_dir.h"
#include "win/codepage.h"

namespace {

thread_local bool gFailNextAllocation = false;

}  // namespace

void* operator new(std::size_t size) {
  if (gFailNextAllocation) {
    gFailNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

// The pair frees what the replaced operator new took from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
#pragma GCC diagnostic pop
void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }

// Every other plain form goes through the two above, so that what one form
// takes another may free (a sanitizer's own forms would not match).
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ::operator new(size, std::nothrow); }
void operator delete[](void* block) noexcept { ::operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { ::operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

namespace qelo::test {
namespace {

class ContextAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeCodecsForTests();
    // The handle tables are made on first use: made now, so that the armed
    // allocation is the context's own.
    QeloUnloadMediaFile(-1);
    QeloDeInitializeEncoder(-1);
    ClearLog();
  }
};

TEST_F(ContextAllocation, ADecoderThatCannotBeAllocatedGivesNoHandle) {
  const std::u16string clip = U16(VideoOnlyClip());
  gFailNextAllocation = true;
  EXPECT_EQ(QeloLoadMediaFile(clip.c_str(), nullptr), -1);
  EXPECT_FALSE(gFailNextAllocation) << "the failure was met";
  EXPECT_EQ(LoggedLines(), std::vector<std::string>{"Qelo Codecs: failed to create decoder..."});

  const int handle = QeloLoadMediaFile(clip.c_str(), nullptr);
  EXPECT_GE(handle, 0) << "with memory back the same file opens";
  EXPECT_EQ(QeloUnloadMediaFile(handle), 1);
}

TEST_F(ContextAllocation, AnEncoderThatCannotBeAllocatedGivesNoHandleAndNoFile) {
  TempDir dir;
  const std::string path = dir.File("out.avi");
  FormatSettings s{};
  win::CopyToUtf16Field(s.outputPath, QELO_PATH_CHARS, win::Utf8ToUtf16(path));
  s.formatId = FORMAT_AVI;
  s.videoCodecId = VCODEC_MPEG4;
  s.audioCodecId = ACODEC_NONE;
  s.width = 160, s.height = 120, s.frameRateNum = 25, s.frameRateDen = 1;
  s.videoBitRate = 400000;
  gFailNextAllocation = true;
  EXPECT_EQ(QeloInitializeEncoder(&s), -1);
  EXPECT_FALSE(gFailNextAllocation) << "the failure was met";
  EXPECT_EQ(LoggedLines(), std::vector<std::string>{"Qelo Codecs: failed to create encoder..."});
  EXPECT_FALSE(std::filesystem::exists(path));

  const int handle = QeloInitializeEncoder(&s);
  EXPECT_GE(handle, 0) << "with memory back the same output opens";
  EXPECT_EQ(QeloDeInitializeEncoder(handle), 1);
}

}  // namespace
}  // namespace qelo::test
