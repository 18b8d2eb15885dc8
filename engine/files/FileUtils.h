// Where the engine finds its files: the packaged resource root (the app's assets on a phone, a
// directory here), ordered search paths, the writable directory, and the lookup that lets a
// registered AbsFileCheck redirect names to updated copies. Also the one way the project reads
// whole files and writes them without leaving half a file behind.
//
// Lookups and the registered check belong to the main thread; reading and writing by absolute path
// touch no shared state and may run on any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/files/AbsFileCheck.h"

namespace tern {

// A file written under a temporary name beside the path it is to replace (a name isTemporaryName
// knows, so that what a crash leaves is found and removed). Written by one thread at a time; the
// owner then renames it over its path (FileUtils::renameOver) or removes it. Nothing is synced.
class TemporaryFile {
  public:
    // Readable like any other file the app writes. Null when it cannot be made, with errno telling
    // why (the caller logs: the path may be a server's); the directory must exist.
    static std::unique_ptr<TemporaryFile> createBeside(const std::string& path);
    // Closes the file if still open; the file itself stays.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False once a write has failed (the disk is full, say); logs nothing, as it may run off the
    // main thread: close() reports it.
    bool write(const char* bytes, size_t length);
    // Closes the file, after syncing it when asked. False (and a log line) when a write, the sync
    // or the close failed.
    bool close(bool sync);
    // Removes the file (closing it first); a file already gone is no failure.
    void remove();
    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }

  private:
    TemporaryFile(std::string target, std::string path, int fd)
        : target_(std::move(target)), path_(std::move(path)), fd_(fd) {}

    const std::string target_;
    const std::string path_;
    int fd_;
    int writeError_ = 0;
};

class FileUtils {
  public:
    static FileUtils* shared();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Changing the root or the search paths forgets the paths resolved so far, since they were
    // answers to a different question. Relative roots are taken from the current directory.
    void setResourceRoot(const std::string& directory);
    const std::string& resourceRoot() const { return resourceRoot_; }  // absolute, ends with '/'

    // Relative entries are below the resource root, absolute ones are used as they are; "" is the
    // root itself. Searched in order; the default is the root alone.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    void setWritablePath(const std::string& directory);
    const std::string& writablePath() const { return writablePath_; }  // "" or ends with '/'

    // Retains the check and releases the previous one; null removes it.
    void setFileCheck(AbsFileCheck* check);
    AbsFileCheck* fileCheck() const { return fileCheck_.get(); }

    // The full path of a resource name. Absolute paths come back unchanged. For a relative name the
    // registered check first inserts its suffix into image and font names ("Res/bg.png" becomes
    // "Res/bg-hd.png"; ".ccz" and ".gz" names are left alone) and may redirect the name to its
    // getPhonePath() + name, whether or not that file exists; otherwise the first search path that
    // holds the file wins. Each resolved name keeps its first answer for the life of the process.
    // A name found nowhere gives its (not existing) place below the first search path and is not
    // remembered, so a file that appears later is found.
    std::string fullPathForFilename(const std::string& name);
    static bool isAbsolutePath(const std::string& path);
    // A relative name that cannot reach outside the directory it is put below: not empty, not
    // absolute, no ".." component, no backslash, no drive letter, no NUL. Only such names are
    // redirected by the check.
    static bool isConfinedName(const std::string& name);

    // Why readFile gave nothing.
    enum class ReadFailure {
        Missing,     // nothing at the path
        Unreadable,  // no permission, or the read failed
        Refused,     // not a regular file (a directory, FIFO, device, dangling link, link loop) or
                     // larger than the caller's limit; logged
    };
    static constexpr size_t kNoSizeLimit = static_cast<size_t>(-1);

    // The whole file, byte for byte (text and binary mode read the same bytes here: no line-end
    // translation); nullopt when it is missing, unreadable or refused, with the reason in
    // `failure` when given. Nothing but a regular file is read, and opening never waits (a FIFO
    // without a writer is refused at once). A file of more than `maxSize` bytes is refused before
    // anything is read. Relative names are resources and go through fullPathForFilename.
    std::optional<std::string> readFile(const std::string& path, size_t maxSize = kNoSizeLimit,
                                        ReadFailure* failure = nullptr);
    // The same for a path as the operating system sees it, without the lookup, so that any thread
    // may read.
    static std::optional<std::string> readFileAt(const std::string& fullPath,
                                                 size_t maxSize = kNoSizeLimit,
                                                 ReadFailure* failure = nullptr);
    // Relative names go through fullPathForFilename, as for readFile.
    bool fileExists(const std::string& path);
    // The path as the operating system sees it (relative to the current directory).
    static bool directoryExists(const std::string& path);

    // Writes a temporary file beside `path`, then renames it over `path`, so a crash leaves either
    // the old file or the new one. The directory must exist. Logs and returns false on failure.
    static bool writeFileAtomically(const std::string& path, std::string_view contents);
    // The same, without waiting for the bytes to reach the disk: a crash of the process still
    // leaves the old file or the new one, but a power loss may leave the new name short until the
    // file is synced (syncFiles). For a run of files that are synced together.
    static bool writeFileUnsynced(const std::string& path, std::string_view contents);
    // Waits until the files and the directories that hold them are on the disk, so that both
    // their bytes and their names survive a power loss. False (and a log line for each) when one
    // cannot be synced; the rest are synced all the same.
    static bool syncFiles(const std::vector<std::string>& paths);
    // The two halves of syncFiles: the files' bytes, and the directories that hold their names.
    // A file renamed after its bytes were synced is on the disk once its directory is synced.
    static bool syncFileContents(const std::vector<std::string>& paths);
    static bool syncDirectoriesOf(const std::vector<std::string>& paths);
    // Renames `from` over `to` (the test seam runs first). False and a log line when it cannot.
    static bool renameOver(const std::string& from, const std::string& to);
    // Whether a file name (without its directory) is one of the temporary names that
    // writeFileAtomically gives, which only a crash before the rename leaves behind.
    static bool isTemporaryName(std::string_view fileName);
    // Test seam: called once the temporary file is complete, just before its rename (in every
    // write that replaces a file, and in renameOver) (a test ends
    // the process there to stand for a crash). Null removes it.
    static void setBeforeRenameForTesting(void (*hook)());

    // Forgets every remembered lookup.
    void purgeCachedPaths() { resolved_.clear(); }
    // Forgets the remembered lookup of one name, so that its next lookup asks the check again.
    void forgetCachedPath(const std::string& name) { resolved_.erase(name); }

  private:
    FileUtils();
    static bool writeReplacing(const std::string& path, std::string_view contents, bool sync);

    struct Lookup {
        std::string path;
        bool found;  // redirected by the check, or present below a search path
    };
    Lookup resolve(const std::string& name);
    std::string searchPathBase(const std::string& searchPath) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_{""};
    std::string writablePath_;
    Retained<AbsFileCheck> fileCheck_;
    std::unordered_map<std::string, std::string> resolved_;
};

}  // namespace tern
