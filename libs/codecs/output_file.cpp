#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "codec_library.h"

namespace qelo::codecs {
namespace {

constexpr int kBufferBytes = 64 * 1024;

std::string Reason(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A closed output as this process left it. A file that anything changed
// since (written, truncated, renamed, linked, its mode changed) has another
// change time; a new file that took a freed inode number has too.
struct LeftFile {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified;
  timespec changed;

  static LeftFile Of(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  }
  bool Is(const struct stat& info) const {
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_dev == device && info.st_ino == inode &&
           info.st_size == size && SameTime(info.st_mtim, modified) && SameTime(info.st_ctim, changed);
  }
};

// The outputs this process made and closed; the encoders of every thread
// share it.
class LeftFiles {
 public:
  void Remember(const struct stat& info) {
    std::lock_guard<std::mutex> hold(lock_);
    Forget(info);
    files_.push_back(LeftFile::Of(info));
  }
  // Whether `info` is a file left so, unchanged.
  bool Holds(const struct stat& info) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(files_.begin(), files_.end(), [&](const LeftFile& f) { return f.Is(info); });
  }
  // Takes the file out: it is being written again.
  void Take(const struct stat& info) {
    std::lock_guard<std::mutex> hold(lock_);
    Forget(info);
  }

 private:
  void Forget(const struct stat& info) {
    std::erase_if(files_, [&](const LeftFile& f) { return f.device == info.st_dev && f.inode == info.st_ino; });
  }
  std::mutex lock_;
  std::vector<LeftFile> files_;
};

LeftFiles& OwnFiles() {
  static LeftFiles files;
  return files;
}

}  // namespace

int OutputFile::ReopenOwnFile(const std::string& path) {
  struct stat there;
  if (lstat(path.c_str(), &there) != 0 || !OwnFiles().Holds(there)) return -1;
  // The path may change between the look and the open: the file opened is
  // checked again, and nothing is opened through a link or blocks on one
  // that is no regular file.
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened;
  if (fstat(fd, &opened) != 0 || !OwnFiles().Holds(opened) || ftruncate(fd, 0) != 0 ||
      fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return -1;
  }
  OwnFiles().Take(opened);
  gLog.Write("output file(%s) made by this program before is written anew", path.c_str());
  return fd;
}

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Create(const std::string& path) {
  path_ = path;
  // O_EXCL refuses every existing path, a symbolic link (even a dangling
  // one) included; O_NOFOLLOW says the same for the last component.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  const int error = errno;
  if (fd_ < 0 && error == EEXIST) fd_ = ReopenOwnFile(path);
  if (fd_ < 0) {
    gLog.Write("Could not open '%s'\n", path.c_str());
    if (error == EEXIST)
      gLog.Write("output file(%s) exists already; it is never written over", path.c_str());
    else
      gLog.Write("output file(%s) cannot be made: %s", path.c_str(), std::strerror(error));
    return false;
  }
  struct stat made;
  if (fstat(fd_, &made) == 0) {
    device_ = made.st_dev;
    inode_ = made.st_ino;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  io_ = buffer ? avio_alloc_context(buffer, kBufferBytes, 1, this, &OutputFile::Read, &OutputFile::Write,
                                    &OutputFile::Seek)
               : nullptr;
  if (!io_) {
    av_free(buffer);
    gLog.Write("Could not open '%s'\n", path.c_str());
    Remove();
    Close();
    return false;
  }
  return true;
}

int OutputFile::Read(void* opaque, uint8_t* buffer, int size) {
  const ssize_t got = read(static_cast<OutputFile*>(opaque)->fd_, buffer, static_cast<size_t>(size));
  if (got < 0) return AVERROR(errno);
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int OutputFile::Write(void* opaque, uint8_t* buffer, int size) {
  const int fd = static_cast<OutputFile*>(opaque)->fd_;
  for (int done = 0; done < size;) {
    const ssize_t wrote = write(fd, buffer + done, static_cast<size_t>(size - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return wrote < 0 ? AVERROR(errno) : AVERROR(EIO);
    done += static_cast<int>(wrote);
  }
  return size;
}

int64_t OutputFile::Seek(void* opaque, int64_t offset, int whence) {
  const int fd = static_cast<OutputFile*>(opaque)->fd_;
  if (whence & AVSEEK_SIZE) {
    struct stat info;
    return fstat(fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : AVERROR(errno);
  }
  const off_t at = lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

bool OutputFile::Flush() {
  if (!io_) return true;
  avio_flush(io_);
  if (io_->error >= 0) return true;
  gLog.Write("failed to write file(%s): %s", path_.c_str(), Reason(io_->error).c_str());
  return false;
}

bool OutputFile::StillAtPath() const {
  struct stat now;
  return fd_ >= 0 && lstat(path_.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == device_ &&
         now.st_ino == inode_;
}

bool OutputFile::Empty() const {
  struct stat info;
  return fd_ >= 0 && fstat(fd_, &info) == 0 && info.st_size == 0;
}

bool OutputFile::Remove() { return StillAtPath() && unlink(path_.c_str()) == 0; }

void OutputFile::Close() {
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  struct stat left;
  if (StillAtPath() && fstat(fd_, &left) == 0) OwnFiles().Remember(left);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace qelo::codecs
