// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

#include "platform/path.h"
#include "platform/text.h"

namespace braxel {
namespace {

// errno is read when the text is built, so this must be called straight after the failing call,
// before anything else can change errno; for example "cannot open" with "/a/b" and ENOENT gives
// "cannot open /a/b: No such file or directory".
std::string ErrnoText(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Only "*" and "?" make a name a pattern; a name with only brackets is checked as a plain file
// name.
bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// write may accept fewer bytes than asked, so it loops until all are written and retries EINTR; it
// returns -1 with errno left by the failed write, and 0 at once for a size of 0.
int WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

std::string RandomSuffix() {
  // Being thread_local, each thread has its own generator and needs no lock; the shift binds
  // before the xor, so the process id lands in the high 32 bits of the seed.
  static thread_local std::mt19937_64 generator{std::random_device{}() ^
                                               static_cast<uint64_t>(::getpid()) << 32};
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(8, 'x');
  // Each of the 8 characters is one of 36, so there are 36^8 possible suffixes.
  for (char& c : out) c = kAlphabet[generator() % (sizeof(kAlphabet) - 1)];
  return out;
}

// Syncing the folder records the new name entry on disk after a rename; errors are ignored, so
// this is best effort.
void SyncFolderOf(const std::string& path) {
  std::string folder = ParentFolder(path);
  // When ParentFolder gives nothing, the path is taken to sit in the root (absolute path) or in
  // the current folder (relative path).
  if (folder.empty()) folder = IsAbsolutePath(path) ? "/" : ".";
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Names compare in upper case, as NTFS orders them: "_" and "[" come after the letters.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Worked order: "a.png" vs "B.png" compares 'A' with 'B', so "a.png" is first; "B.png" vs "b.png"
// fold equal at the same length, so the exact bytes decide and 'B' (0x42) is below 'b' (0x62); '_'
// (0x5F) is above 'Z' (0x5A).
bool NameOrderLess(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(FoldAscii(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldAscii(b[i]));
    if (x != y) return x < y;
  }
  // Length decides before the exact bytes, so "ab" comes before "ABC".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool FileExists(std::string_view rawPath) {
  const std::string path = Trim(rawPath);
  if (path.empty()) return false;
  const std::string name = FileNameOf(path);
  if (!IsPattern(name)) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  std::string folder = GetFolderPart(path);
  if (folder.empty()) folder = ".";
  const auto entries = ListFolder(folder);
  if (!entries) return false;
  for (const FolderEntry& entry : *entries) {
    if (entry.type != EntryType::kFile) continue;
    // FNM_PERIOD makes a leading dot match only a literal dot, so "*" does not pick up hidden
    // files.
    if (::fnmatch(name.c_str(), entry.name.c_str(), FNM_PERIOD) != 0) continue;
    // Only the first file that matches, in name order, decides; later matches are never tried.
    return ContainsNoCase(path, entry.name);  // only the first match counts
  }
  return false;
}

bool FolderExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow symlinks, so a dangling symlink still counts as an entry.
bool PathEntryExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st;
  return ::lstat(std::string(path).c_str(), &st) == 0;
}

void CreateFolderPath(std::string_view folder) {
  std::string path = CollapseSeparators(folder);
  while (path.size() > 1 && EndsWithSeparator(path)) path.pop_back();
  if (path.empty() || FolderExists(path)) return;
  // Create each missing element from the top down.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == kPathSeparator) {
      const std::string prefix = path.substr(0, pos);
      // EEXIST is expected for parents that already exist; any other error stops the walk only
      // when that prefix is still not a folder, since deeper elements cannot be made under it.
      if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
        if (!FolderExists(prefix)) return;
      }
    }
  }
}

std::optional<std::vector<FolderEntry>> ListFolder(std::string_view folder) {
  const std::string dirPath = folder.empty() ? std::string(".") : std::string(folder);
  DIR* dir = ::opendir(dirPath.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<FolderEntry> entries;
  // fstatat relative to the open directory stats each name without joining it to the folder path.
  const int dfd = ::dirfd(dir);
  while (struct dirent* ent = ::readdir(dir)) {
    const char* name = ent->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    FolderEntry entry;
    entry.name = name;
    unsigned char type = ent->d_type;
    // The symlink flag is set before the type is resolved, so a link keeps it whatever it points
    // to.
    if (type == DT_LNK) entry.isSymlink = true;
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st;
      // Flags 0 follow the link; a dangling link or a failed stat ends as kOther.
      if (::fstatat(dfd, name, &st, 0) == 0) {
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
      } else {
        type = DT_UNKNOWN;
      }
    }
    // Devices, pipes and sockets, like unresolved entries, become kOther.
    entry.type = type == DT_REG ? EntryType::kFile : type == DT_DIR ? EntryType::kFolder : EntryType::kOther;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // Linux file systems list in hash or creation order; the listing is in name order so that
  // runs, logs and resume positions do not differ between two machines with the same files.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& x, const FolderEntry& y) {
    return NameOrderLess(x.name, y.name);
  });
  return entries;
}

std::optional<FileIdentity> GetFileIdentity(std::string_view path) {
  struct stat st;
  // stat follows symlinks, so a symlink and its target give the same identity.
  if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool IsSameFile(std::string_view a, std::string_view b) {
  const auto ia = GetFileIdentity(a);
  const auto ib = GetFileIdentity(b);
  // A missing path yields false, so two missing paths are never the same file.
  return ia && ib && *ia == *ib;
}

std::optional<uint64_t> GetFileSize(std::string_view path) {
  struct stat st;
  // Folders and other non-regular entries give nullopt rather than a size.
  if (::stat(std::string(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

// ---- MappedFile ----

Result<MappedFile> MappedFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<MappedFile>::Fail(ErrnoText("cannot open", path));
  struct stat st;
  // Folders and devices are refused here, so the size taken below is a file length.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result<MappedFile>::Fail("not a regular file: " + path);
  }
  MappedFile file;
  file.size_ = static_cast<size_t>(st.st_size);
  // An empty file is never mapped (mmap refuses a length of 0); data() stays nullptr with size()
  // 0.
  if (file.size_ > 0) {
    // The descriptor is closed below; the mapping stays valid after close.
    void* p = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      file.data_ = static_cast<const uint8_t*>(p);
      file.mapped_ = true;
    } else {
      // Some file systems cannot map; read instead.
      file.fallback_.resize(file.size_);
      size_t done = 0;
      while (done < file.size_) {
        const ssize_t n = ::read(fd, file.fallback_.data() + done, file.size_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      // On a read error or an early end of file the view holds only the bytes read so far, and
      // size_ shrinks to match.
      file.fallback_.resize(done);
      file.size_ = done;
      file.data_ = file.fallback_.data();
    }
  }
  ::close(fd);
  return file;
}

// Members start at their defaults, so the Reset inside the assignment has nothing to release.
MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Reset();
    size_ = other.size_;
    mapped_ = other.mapped_;
    fallback_ = std::move(other.fallback_);
    // A moved vector keeps its buffer, so fallback_.data() still addresses the bytes; a mapping's
    // address is taken over as is.
    data_ = mapped_ ? other.data_ : fallback_.data();
    other.data_ = nullptr;
    other.size_ = 0;
    // The source is left empty so that its destructor does not unmap what this object now owns.
    other.mapped_ = false;
  }
  return *this;
}

MappedFile::~MappedFile() { Reset(); }

void MappedFile::Reset() {
  if (mapped_ && data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
  fallback_.clear();
}

Result<std::string> ReadFileText(const std::string& path) {
  auto file = MappedFile::Open(path);
  if (!file) return file.error();
  // The bytes are copied into the string; the mapping is released when `file` goes out of scope
  // after the copy.
  return std::string(reinterpret_cast<const char*>(file->data()), file->size());
}

// ---- AtomicOutputFile ----

std::string OsErrorText(int osError) {
  // The returned pointer may point into this buffer; it is copied into the std::string before the
  // buffer leaves scope.
  char buffer[256] = {0};
  // The GNU strerror_r returns its text, which may not be the buffer.
  return ::strerror_r(osError, buffer, sizeof buffer);
}

bool IsStorageRefusal(int osError) {
  switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EACCES:
    case EPERM:
      return true;
    default:
      return false;
  }
}

Result<AtomicOutputFile> AtomicOutputFile::Create(const std::string& targetPath) {
  // Without a file name after the last separator there is nothing to rename onto.
  if (targetPath.empty() || EndsWithSeparator(targetPath))
    return Result<AtomicOutputFile>::Fail("invalid output file name: " + targetPath);
  const std::string folder = GetFolderPart(targetPath);
  const std::string name = FileNameOf(targetPath);
  // Only a name clash (EEXIST) leads to a new suffix, for up to 100 attempts; any other error
  // fails at once with errno as its code.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A hidden name that no extension pattern of an input scan matches.
    const std::string temp = folder + "." + name + ".braxel-" + RandomSuffix() + ".part";
    // O_EXCL never takes over an existing file and O_NOFOLLOW never writes through a symlink;
    // O_RDWR lets Read look back at what was written.
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) {
      AtomicOutputFile file;
      file.targetPath_ = targetPath;
      file.tempPath_ = temp;
      file.fd_ = fd;
      return file;
    }
    if (errno != EEXIST)
      return Result<AtomicOutputFile>::Fail(ErrnoText("cannot create", temp), errno);
  }
  return Result<AtomicOutputFile>::Fail("cannot create a temporary file beside " + targetPath);
}

AtomicOutputFile::AtomicOutputFile(AtomicOutputFile&& other) noexcept { *this = std::move(other); }

AtomicOutputFile& AtomicOutputFile::operator=(AtomicOutputFile&& other) noexcept {
  if (this != &other) {
    // This object's own temporary file is closed and removed before it takes over the other one.
    Abandon();
    targetPath_ = std::move(other.targetPath_);
    tempPath_ = std::move(other.tempPath_);
    fd_ = other.fd_;
    osError_ = other.osError_;
    other.fd_ = -1;
    other.tempPath_.clear();
    other.targetPath_.clear();
  }
  return *this;
}

AtomicOutputFile::~AtomicOutputFile() { Abandon(); }

int AtomicOutputFile::DetachFd() {
  // Afterwards Abandon no longer closes this descriptor; Commit with `durable` reopens the file by
  // name to flush it.
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Records errno as the file's error (the first one counts) and describes it.
Status AtomicOutputFile::Failed(const char* what) {
  // errno is saved before any other call can change it; a later failure keeps the first number in
  // osError_.
  const int error = errno;
  if (osError_ == 0) osError_ = error;
  return Status::Fail(ErrnoText(what, targetPath_), error);
}

Status AtomicOutputFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return Status::Fail("output file is not open: " + targetPath_);
  if (WriteAll(fd_, data, size) != 0) return Failed("cannot write");
  return Status::Ok();
}

int64_t AtomicOutputFile::Seek(int64_t offset, int whence) {
  if (fd_ < 0) return -1;
  // The result is lseek's new offset, or -1 with errno set.
  return ::lseek(fd_, static_cast<off_t>(offset), whence);
}

int64_t AtomicOutputFile::Read(void* data, size_t size) {
  if (fd_ < 0) return -1;
  while (true) {
    const ssize_t n = ::read(fd_, data, size);
    // Only EINTR is retried; 0 means end of file.
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

int64_t AtomicOutputFile::Size() const {
  struct stat st;
  // fstat on the open descriptor counts every byte written so far, including writes made straight
  // through fd().
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

Status AtomicOutputFile::Commit(bool durable) {
  // tempPath_ rather than fd_ marks an open file, since the descriptor may have been detached.
  if (tempPath_.empty()) return Status::Fail("output file is not open: " + targetPath_);
  // An fsync on any descriptor of the file flushes its data, so a detached file is reopened
  // read-only just for that.
  if (fd_ < 0 && durable) fd_ = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) {
    if (durable && ::fsync(fd_) != 0) {
      const Status failed = Failed("cannot flush");
      Abandon();
      return failed;
    }
    // close can report a write that failed late, so its result is checked before the rename.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
      const Status failed = Failed("cannot write");
      Abandon();
      return failed;
    }
  }
  // Within one file system rename replaces the target in one step; on any failure the temporary
  // file is removed.
  if (::rename(tempPath_.c_str(), targetPath_.c_str()) != 0) {
    const Status failed = Failed("cannot replace");
    Abandon();
    return failed;
  }
  // Clearing the name makes active() false and keeps the destructor's Abandon away from the
  // renamed file.
  tempPath_.clear();
  // The folder is flushed after the rename so that the new name, not only the data, is on disk.
  if (durable) SyncFolderOf(targetPath_);
  return Status::Ok();
}

void AtomicOutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Abandon can be called any number of times; once tempPath_ is cleared it does nothing.
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
}

Status WriteFileAtomic(const std::string& path, std::string_view content, bool durable) {
  auto file = AtomicOutputFile::Create(path);
  if (!file) return file.status();
  // On a failed write the AtomicOutputFile's destructor removes the temporary file.
  if (Status written = file->Write(content.data(), content.size()); !written) return written;
  return file->Commit(durable);
}

Status AppendToFile(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return Status::Fail(ErrnoText("cannot open", path));
  // WriteAll repeats write on short writes; close is called even after a failed write.
  const int rc = WriteAll(fd, content.data(), content.size());
  const int closed = ::close(fd);
  if (rc != 0 || closed != 0) return Status::Fail(ErrnoText("cannot write", path));
  return Status::Ok();
}

// An empty path returns false without calling unlink.
bool RemoveFile(std::string_view path) { return !path.empty() && ::unlink(std::string(path).c_str()) == 0; }

Status RenameFile(std::string_view from, std::string_view to) {
  if (::rename(std::string(from).c_str(), std::string(to).c_str()) != 0)
    return Status::Fail(ErrnoText("cannot move", std::string(from)), errno);
  return Status::Ok();
}

bool IsCrossDeviceError(const Status& status) { return !status.ok() && status.error().code == EXDEV; }

Status CopyFileContents(std::string_view fromView, std::string_view toView, bool overwrite, bool durable) {
  const std::string from(fromView), to(toView);
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::Fail(ErrnoText("cannot open", from));
  struct stat st;
  ::fstat(in, &st);
  // Without `overwrite`, O_EXCL fails when anything already stands under the target name.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (overwrite ? 0 : O_EXCL);
  // The copy gets the source's permission bits, less the umask.
  const int out = ::open(to.c_str(), flags, st.st_mode & 0777);
  if (out < 0) {
    const Status failed = Status::Fail(ErrnoText("cannot create", to));
    ::close(in);
    return failed;
  }
  // The kernel copies without a user-space buffer where it can; read and write otherwise.
  bool ok = true;
  bool kernelCopy = true;
  while (kernelCopy) {
    // With null offsets the descriptors' file offsets advance, so the read/write loop below
    // resumes where a failed kernel copy stopped; 0 means end of file.
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // These errors mean the kernel cannot copy between these descriptors, so the loop below
      // takes over; any other error fails the copy.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) ok = false;
      kernelCopy = false;
    }
  }
  if (ok && !kernelCopy) {
    // The fallback copies through a 256 KiB buffer.
    std::unique_ptr<char[]> buffer(new char[1 << 18]);
    while (true) {
      const ssize_t n = ::read(in, buffer.get(), 1 << 18);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      if (WriteAll(out, buffer.get(), static_cast<size_t>(n)) != 0) {
        ok = false;
        break;
      }
    }
  }
  if (ok && durable && ::fsync(out) != 0) ok = false;
  // The output is closed in every case, and a failed close fails the copy.
  if (::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) return Status::Fail(ErrnoText("cannot copy to", to));
  return Status::Ok();
}

bool AddOwnerWritePermission(std::string_view path) {
  struct stat st;
  const std::string p(path);
  if (::stat(p.c_str(), &st) != 0) return false;
  // 07777 keeps the setuid, setgid and sticky bits; stat and chmod follow symlinks, so a link's
  // target changes.
  return ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::optional<FileTimes> GetFileTimes(std::string_view path) {
  struct statx sx;
  const std::string p(path);
  if (::statx(AT_FDCWD, p.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return std::nullopt;
  FileTimes times;
  // The birth time is set only when the file system returned it in stx_mask; otherwise it stays 0.
  if (sx.stx_mask & STATX_BTIME) times.creation = {sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec};
  times.access = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
  times.modification = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
  return times;
}

bool SetFileTimes(std::string_view path, const FileTime& access, const FileTime& modification) {
  struct timespec ts[2];
  ts[0].tv_sec = access.seconds;
  ts[0].tv_nsec = access.nanoseconds;
  ts[1].tv_sec = modification.seconds;
  ts[1].tv_nsec = modification.nanoseconds;
  // utimensat takes access first and modification second; flags 0 follow symlinks.
  return ::utimensat(AT_FDCWD, std::string(path).c_str(), ts, 0) == 0;
}

FileTime CurrentFileTime() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return {now.tv_sec, now.tv_nsec};
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  return WithoutTrailingSeparator(folder);
}

}  // namespace braxel
