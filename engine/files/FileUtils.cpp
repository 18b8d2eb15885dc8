/*
 * Turns resource names into full paths, reads whole files, and replaces files through a temporary
 * one. A relative name goes from fullPathForFilename to resolve, which asks the registered check
 * first and then the search paths; found answers are remembered in resolved_, which the lookup
 * shares without a lock. Reading by full path works on a single descriptor from the type check to
 * the last byte. Writing goes through TemporaryFile in a fixed order: create, write, close,
 * rename, with the temporary file removed if a step after its creation fails.
 */
#include "engine/files/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileTexts.h"

namespace tern {

namespace {

std::string withTrailingSlash(std::string directory) {
    // An empty directory stays empty: a slash added to it would turn "nothing" into the root of
    // the file system.
    if (!directory.empty() && directory.back() != '/') directory += '/';
    return directory;
}

// The resolution suffix goes before the extension of image and font names, unless the name already
// carries it. Compressed images ("a.pvr.ccz", "b.png.gz") end in an extension of another kind and
// keep their names.
std::string withResolutionSuffix(const std::string& name, const std::string& suffix) {
    size_t dot = name.rfind('.');
    size_t slash = name.find_last_of("/\\");
    if (suffix.empty() || dot == std::string::npos) return name;
    // The last dot belongs to a directory, as in "v1.2/readme", so the name has no extension.
    if (slash != std::string::npos && slash > dot) return name;
    std::string extension = name.substr(dot + 1);
    bool scaled = false;
    for (const char* kind : {"png", "jpg", "bmp", "fnt"}) {
        scaled = scaled || extension.find(kind) != std::string::npos;
    }
    if (!scaled || name.find(suffix) != std::string::npos) return name;
    return name.substr(0, dot) + suffix + name.substr(dot);
}

// stat follows links, so a link to a regular file counts as one, while a directory of the same
// name does not.
bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Closes a descriptor on every way out.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        // A failed open and an earlier close() both leave -1 here, so no descriptor is closed
        // twice.
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (it can report a failed write).
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

}  // namespace

FileUtils* FileUtils::shared() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() {
    // Until a root is set, it is the directory that was current when shared() was first called.
    setResourceRoot(".");
}

void FileUtils::setResourceRoot(const std::string& directory) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(directory, error);
    // Made absolute once, so a later change of the current directory does not move the root.
    // Normalising works on the text alone: "/app/./res/../data" becomes "/app/data". If no
    // absolute path can be formed, the directory is used as given.
    std::string root = error ? directory : absolute.lexically_normal().string();
    resourceRoot_ = withTrailingSlash(root);
    purgeCachedPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    purgeCachedPaths();
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
    purgeCachedPaths();
}

void FileUtils::setWritablePath(const std::string& directory) {
    // The remembered lookups stay, because resolve takes its redirect prefix from the check's
    // getPhonePath() and does not read this path.
    writablePath_ = withTrailingSlash(directory);
}

void FileUtils::setFileCheck(AbsFileCheck* check) {
    // Names resolved before keep their remembered answer; the new check is asked about them only
    // after purgeCachedPaths or forgetCachedPath.
    fileCheck_ = check;
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isConfinedName(const std::string& name) {
    if (name.empty() || isAbsolutePath(name)) return false;
    // "C:" would name another drive where such paths mean one.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    // One pass, as the update check asks this of every name of a large list.
    size_t segment = 0;
    // Runs one step past the end, where a slash is assumed, so the last component is tested like
    // the others. In "a/.." the component starts at 2 and ends at 4, two characters that are both
    // dots, so the name is refused; "a/..b" has three and passes.
    for (size_t at = 0; at <= name.size(); ++at) {
        const char c = at < name.size() ? name[at] : '/';
        if (c == '\\' || c == '\0') return false;
        if (c != '/') continue;
        if (at - segment == 2 && name[segment] == '.' && name[segment + 1] == '.') return false;
        segment = at + 1;
    }
    return true;
}

std::string FileUtils::searchPathBase(const std::string& searchPath) const {
    if (isAbsolutePath(searchPath)) return withTrailingSlash(searchPath);
    // For the entry "" this gives the resource root itself, as the empty string gains no slash.
    return resourceRoot_ + withTrailingSlash(searchPath);
}

FileUtils::Lookup FileUtils::resolve(const std::string& name) {
    std::string target = name;
    // Held for the call, in case the check replaces itself while it answers.
    Retained<AbsFileCheck> check = fileCheck_;
    if (check) {
        // The suffixed name replaces the given one for the search paths too, not only for the
        // redirect.
        target = withResolutionSuffix(name, check->getSuffix());
        if (!isConfinedName(target)) {
            log(texts::files::kUnsafeRedirect, target.c_str());
        } else if (check->remoteIsNew(target)) {
            // Counts as found without a look at the disk, so fullPathForFilename remembers the
            // redirect even if the file is not there yet.
            return {check->getPhonePath() + target, true};
        }
    }
    for (const std::string& searchPath : searchPaths_) {
        std::string candidate = searchPathBase(searchPath) + target;
        if (isRegularFile(candidate)) return {candidate, true};
    }
    std::string base = searchPaths_.empty() ? resourceRoot_ : searchPathBase(searchPaths_.front());
    return {base + target, false};
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty() || isAbsolutePath(name)) return name;
    auto known = resolved_.find(name);
    if (known != resolved_.end()) return known->second;
    Lookup lookup = resolve(name);
    // Stored under the name as asked for, before any suffix, so that the next call finds it
    // without asking the check.
    if (lookup.found) resolved_.emplace(name, lookup.path);
    return lookup.path;
}

std::optional<std::string> FileUtils::readFile(const std::string& path, size_t maxSize,
                                               ReadFailure* failure) {
    return readFileAt(fullPathForFilename(path), maxSize, failure);
}

std::optional<std::string> FileUtils::readFileAt(const std::string& fullPath, size_t maxSize,
                                                 ReadFailure* failure) {
    auto fail = [&](ReadFailure why) -> std::optional<std::string> {
        if (failure) *failure = why;
        return std::nullopt;
    };
    if (fullPath.empty()) return fail(ReadFailure::Missing);
    auto refuse = [&](const char* what) {
        log(texts::files::kNotAFile, fullPath.c_str(), what);
        return fail(ReadFailure::Refused);
    };
    // Non-blocking, so that opening a FIFO does not wait for a writer; fstat then turns it away.
    FileDescriptor file(::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        // Saved at once, since the lstat below may overwrite errno.
        int error = errno;
        if (error == ELOOP) return refuse(texts::files::kLinkLoop);
        struct stat link;
        // open follows links and lstat does not: when open finds nothing but lstat succeeds, the
        // path itself is a link whose target is gone.
        if (error == ENOENT && ::lstat(fullPath.c_str(), &link) == 0) {
            return refuse(texts::files::kDanglingLink);
        }
        // ENOTDIR means that a component before the last is not a directory, so nothing can exist
        // at the path either.
        return fail(error == ENOENT || error == ENOTDIR ? ReadFailure::Missing
                                                        : ReadFailure::Unreadable);
    }
    struct stat info;
    // Asked of the open descriptor rather than the path, so the file checked is the file read,
    // even if the path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0) return fail(ReadFailure::Unreadable);
    if (!S_ISREG(info.st_mode)) {
        return refuse(S_ISDIR(info.st_mode)    ? texts::files::kDirectory
                      : S_ISFIFO(info.st_mode) ? texts::files::kFifo
                                               : texts::files::kSpecialFile);
    }
    auto tooLarge = [&](unsigned long long size) {
        log(texts::files::kTooLarge, fullPath.c_str(), size,
            static_cast<unsigned long long>(maxSize));
        return fail(ReadFailure::Refused);
    };
    const size_t expected = static_cast<size_t>(info.st_size);
    if (expected > maxSize) return tooLarge(expected);
    // Read straight into the result, asking for one byte more than the file's size: a short read
    // that has brought the whole size is the end, so a file is normally read by one call. A file
    // that grows while it is read is read on, up to the limit.
    std::string contents;
    size_t filled = 0;
    // A file of 10 bytes gets a buffer of 11; one read brings 10, the spare byte stays unused, and
    // the loop ends without a second read. The spare byte also gives an empty file a buffer to
    // read into.
    contents.resize(expected + 1);
    for (;;) {
        if (filled == contents.size()) {
            if (filled > maxSize) return tooLarge(filled);
            // Room for one byte past the limit, which tells a file above it.
            contents.resize(filled <= maxSize - filled ? 2 * filled : maxSize + 1);
        }
        ssize_t count = ::read(file.get(), &contents[filled], contents.size() - filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFailure::Unreadable);
        }
        // The end came before the expected size, so the file shrank; what was read is returned.
        if (count == 0) break;
        filled += static_cast<size_t>(count);
        if (filled >= expected && filled < contents.size()) break;
    }
    contents.resize(filled);
    return contents;
}

bool FileUtils::fileExists(const std::string& path) {
    std::string fullPath = fullPathForFilename(path);
    // Checks the disk even for a remembered path, which may be a redirect to a file that does not
    // exist or a file deleted since.
    return !fullPath.empty() && isRegularFile(fullPath);
}

bool FileUtils::directoryExists(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {
void (*beforeRenameForTesting)() = nullptr;
// mkostemp replaces the six X by letters and digits.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6;
}  // namespace

bool FileUtils::isTemporaryName(std::string_view fileName) {
    const size_t tail = kTemporaryMark.size() + kTemporaryRandom;
    // Something must stand before the mark: ".tmp-a1B2c3" is exactly the 11 characters of the tail
    // and is refused, while "x.tmp-a1B2c3" is accepted.
    if (fileName.size() <= tail || fileName.find('/') != std::string_view::npos) return false;
    std::string_view mark = fileName.substr(fileName.size() - tail, kTemporaryMark.size());
    if (mark != kTemporaryMark) return false;
    for (char c : fileName.substr(fileName.size() - kTemporaryRandom)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void FileUtils::setBeforeRenameForTesting(void (*hook)()) {
    beforeRenameForTesting = hook;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view contents) {
    return writeReplacing(path, contents, true);
}

bool FileUtils::writeFileUnsynced(const std::string& path, std::string_view contents) {
    return writeReplacing(path, contents, false);
}

namespace {

bool syncEach(const std::vector<std::string>& paths, int flags) {
    bool synced = true;
    for (const std::string& path : paths) {
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
        // Evaluated left to right and stopped at the first failure, so errno below belongs to the
        // step that failed.
        if (file.valid() && ::fsync(file.get()) == 0 && file.close()) continue;
        log(texts::files::kSyncFailed, path.c_str(), std::strerror(errno));
        synced = false;
    }
    return synced;
}

}  // namespace

bool FileUtils::syncFiles(const std::vector<std::string>& paths) {
    bool contents = syncFileContents(paths);
    // The directories are synced even when a file failed, because the stored result is tested
    // last.
    return syncDirectoriesOf(paths) && contents;
}

bool FileUtils::syncFileContents(const std::vector<std::string>& paths) {
    return syncEach(paths, 0);
}

bool FileUtils::syncDirectoriesOf(const std::vector<std::string>& paths) {
    std::vector<std::string> directories;
    for (const std::string& path : paths) {
        size_t slash = path.rfind('/');
        // The slash is kept so that "/a" gives "/" and not an empty path. Files that share a
        // directory cost one sync of it: "d/a" and "d/b" both give "d/".
        std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
            directories.push_back(std::move(directory));
        }
    }
    return syncEach(directories, O_DIRECTORY);
}

bool FileUtils::renameOver(const std::string& from, const std::string& to) {
    if (beforeRenameForTesting) beforeRenameForTesting();
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    log(texts::files::kWriteFailed, to.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::writeReplacing(const std::string& path, std::string_view contents, bool sync) {
    // Made in the same directory because a rename replaces a file in one step only within one file
    // system.
    std::unique_ptr<TemporaryFile> file = TemporaryFile::createBeside(path);
    if (!file) {
        log(texts::files::kWriteFailed, path.c_str(), std::strerror(errno));
        return false;
    }
    if (!file->write(contents.data(), contents.size()) || !file->close(sync) ||
        !renameOver(file->path(), path)) {
        // Also closes the file if it is still open; the file at path is untouched, as the rename
        // is the last step.
        file->remove();
        return false;
    }
    return true;
}

std::unique_ptr<TemporaryFile> TemporaryFile::createBeside(const std::string& path) {
    std::string temporary = path + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X');
    // Replaces the X in place, so temporary holds the real name afterwards. The file is created
    // readable and writable by its owner alone, hence the fchmod.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Readable like any other file the app writes, not only by its owner.
    if (::fchmod(fd, 0644) != 0) {
        // close and unlink may change errno, from which the caller learns why nothing was made.
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        errno = error;
        return nullptr;
    }
    return std::unique_ptr<TemporaryFile>(new TemporaryFile(path, std::move(temporary), fd));
}

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool TemporaryFile::write(const char* bytes, size_t length) {
    // One failure is final: bytes written after a gap would leave a file with a hole in its
    // contents.
    if (writeError_ != 0 || fd_ < 0) return false;
    while (length > 0) {
        ssize_t written = ::write(fd_, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            writeError_ = errno;
            return false;
        }
        // write may take only part: if 4 of 10 bytes go out, the next round starts at the fifth
        // with 6 left.
        bytes += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

bool TemporaryFile::close(bool sync) {
    // Takes the descriptor away from the object, so neither remove() nor the destructor closes it
    // again; a second close() ends in EBADF.
    FileDescriptor file(std::exchange(fd_, -1));
    int error = writeError_;
    if (error == 0 && !file.valid()) error = EBADF;
    // An earlier write error skips the sync and is the one reported; the local descriptor still
    // closes the file on return.
    if (error == 0 && ((sync && ::fsync(file.get()) != 0) || !file.close())) {
        error = errno;
    }
    if (error == 0) return true;
    log(texts::files::kWriteFailed, target_.c_str(), std::strerror(error));
    return false;
}

void TemporaryFile::remove() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    ::unlink(path_.c_str());
}

}  // namespace tern
