/* Preloaded into a child process: counts the file-system calls that make a store durable (the
 * writes and closes of written files, syncs and renames) on paths under one directory, and ends the
 * process with SIGKILL at a chosen one, as a power cut or a killed app would.
 *
 *   CRASH_POINT_DIR    the directory watched (absolute)
 *   CRASH_POINT_TRACE  a file that gets one line per counted call: "<n> <kind> <path>[ <path>]",
 *                      and "kill before|after <n> ..." for the call that ends the process
 *   CRASH_POINT_AT     the process is killed at the n-th call that CRASH_POINT_KIND and
 *                      CRASH_POINT_MATCH select (all counted calls when they are unset); unset,
 *                      the calls are only counted
 *   CRASH_POINT_KIND   write, close, fsync, fdatasync or rename
 *   CRASH_POINT_MATCH  a text that the call's path (either path of a rename) must contain
 *   CRASH_POINT_SINCE  a text: only the calls after one whose path contains it are selected
 *   CRASH_POINT_AFTER  "1": killed once the call has returned rather than before it is made
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char watched[PATH_MAX];
static char watchedReal[PATH_MAX];
static int traceFd = -1;
static long killAt = 0;
static const char* killKind = NULL;
static const char* killMatch = NULL;
static const char* killSince = NULL;
static int sinceSeen = 0;
static int killAfter = 0;
static long counted = 0;
static long selected = 0;

static ssize_t (*realWrite)(int, const void*, size_t);
static int (*realClose)(int);
static int (*realFsync)(int);
static int (*realFdatasync)(int);
static int (*realRename)(const char*, const char*);
static int (*realRenameat)(int, const char*, int, const char*);
static int (*realRenameat2)(int, const char*, int, const char*, unsigned);

static void findRealCalls(void) {
    realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
    realFsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    realFdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    realRenameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    realRenameat2 =
        (int (*)(int, const char*, int, const char*, unsigned))dlsym(RTLD_NEXT, "renameat2");
}

__attribute__((constructor)) static void setUp(void) {
    if (!realWrite) findRealCalls();
    const char* dir = getenv("CRASH_POINT_DIR");
    if (!dir || !*dir) return;
    snprintf(watched, sizeof watched, "%s", dir);
    size_t length = strlen(watched);
    while (length > 1 && watched[length - 1] == '/') watched[--length] = '\0';
    if (!realpath(watched, watchedReal)) snprintf(watchedReal, sizeof watchedReal, "%s", watched);
    const char* trace = getenv("CRASH_POINT_TRACE");
    if (trace && *trace) traceFd = open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const char* at = getenv("CRASH_POINT_AT");
    if (at && *at) killAt = strtol(at, NULL, 10);
    killKind = getenv("CRASH_POINT_KIND");
    killMatch = getenv("CRASH_POINT_MATCH");
    killSince = getenv("CRASH_POINT_SINCE");
    sinceSeen = !killSince || !*killSince;
    const char* after = getenv("CRASH_POINT_AFTER");
    killAfter = after && strcmp(after, "1") == 0;
}

static int under(const char* path, const char* root) {
    size_t length = strlen(root);
    return length > 0 && strncmp(path, root, length) == 0 &&
           (path[length] == '\0' || path[length] == '/');
}

static int watches(const char* path) {
    return watched[0] && path[0] && (under(path, watched) || under(path, watchedReal));
}

/* The absolute path of `path` as seen from `dirFd` (AT_FDCWD: the working directory). */
static void absolute(int dirFd, const char* path, char* out, size_t size) {
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX] = "";
    if (dirFd == AT_FDCWD) {
        if (!getcwd(base, sizeof base)) base[0] = '\0';
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirFd);
        ssize_t n = readlink(link, base, sizeof base - 1);
        base[n > 0 ? n : 0] = '\0';
    }
    snprintf(out, size, "%s/%s", base, path);
}

static void pathOfFd(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}

static int writtenFd(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

static void trace(const char* line) {
    if (traceFd < 0) return;
    size_t left = strlen(line);
    while (left > 0) {
        ssize_t n = realWrite(traceFd, line, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        line += n;
        left -= (size_t)n;
    }
}

/* Counts one call; true when the process is to be killed at it. */
static int count(const char* kind, const char* path, const char* second, char* line, size_t size) {
    long n = __atomic_add_fetch(&counted, 1, __ATOMIC_SEQ_CST);
    snprintf(line, size, "%ld %s %s%s%s\n", n, kind, path, second ? " " : "", second ? second : "");
    trace(line);
    if (killAt <= 0) return 0;
    if (!__atomic_load_n(&sinceSeen, __ATOMIC_SEQ_CST)) {
        if (strstr(path, killSince) || (second && strstr(second, killSince)))
            __atomic_store_n(&sinceSeen, 1, __ATOMIC_SEQ_CST);
        return 0;
    }
    if (killKind && *killKind && strcmp(killKind, kind) != 0) return 0;
    if (killMatch && *killMatch && !strstr(path, killMatch) &&
        !(second && strstr(second, killMatch)))
        return 0;
    return __atomic_add_fetch(&selected, 1, __ATOMIC_SEQ_CST) == killAt;
}

static void die(const char* when, const char* line) {
    char text[2 * PATH_MAX + 64];
    snprintf(text, sizeof text, "kill %s %s", when, line);
    trace(text);
    raise(SIGKILL);
}

/* Runs `call` with the kill before or after it, as chosen. */
#define AT_POINT(selectedHere, line, call)                     \
    do {                                                       \
        if ((selectedHere) && !killAfter) die("before", line); \
        int savedErrno;                                        \
        __typeof__(call) result = (call);                      \
        savedErrno = errno;                                    \
        if (selectedHere) die("after", line);                  \
        errno = savedErrno;                                    \
        return result;                                         \
    } while (0)

static int watchedFd(int fd, int written, char* path, size_t size) {
    /* Other libraries' constructors may write before this one has run. */
    if (!realWrite) findRealCalls();
    if (!watched[0] || fd < 0) return 0;
    if (written && !writtenFd(fd)) return 0;
    pathOfFd(fd, path, size);
    return watches(path);
}

ssize_t write(int fd, const void* data, size_t size) {
    char path[PATH_MAX], line[2 * PATH_MAX + 64];
    int hit = watchedFd(fd, 1, path, sizeof path) && count("write", path, NULL, line, sizeof line);
    AT_POINT(hit, line, realWrite(fd, data, size));
}

int close(int fd) {
    char path[PATH_MAX], line[2 * PATH_MAX + 64];
    int hit = watchedFd(fd, 1, path, sizeof path) && count("close", path, NULL, line, sizeof line);
    AT_POINT(hit, line, realClose(fd));
}

int fsync(int fd) {
    char path[PATH_MAX], line[2 * PATH_MAX + 64];
    int hit = watchedFd(fd, 0, path, sizeof path) && count("fsync", path, NULL, line, sizeof line);
    AT_POINT(hit, line, realFsync(fd));
}

int fdatasync(int fd) {
    char path[PATH_MAX], line[2 * PATH_MAX + 64];
    int hit =
        watchedFd(fd, 0, path, sizeof path) && count("fdatasync", path, NULL, line, sizeof line);
    AT_POINT(hit, line, realFdatasync(fd));
}

static int watchedRename(int fromDir, const char* from, int toDir, const char* to, char* line,
                         size_t size) {
    if (!realWrite) findRealCalls();
    if (!watched[0]) return 0;
    char fromPath[PATH_MAX], toPath[PATH_MAX];
    absolute(fromDir, from, fromPath, sizeof fromPath);
    absolute(toDir, to, toPath, sizeof toPath);
    if (!watches(fromPath) && !watches(toPath)) return 0;
    return count("rename", fromPath, toPath, line, size);
}

int rename(const char* from, const char* to) {
    char line[2 * PATH_MAX + 64];
    int hit = watchedRename(AT_FDCWD, from, AT_FDCWD, to, line, sizeof line);
    AT_POINT(hit, line, realRename(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    char line[2 * PATH_MAX + 64];
    int hit = watchedRename(fromDir, from, toDir, to, line, sizeof line);
    AT_POINT(hit, line, realRenameat(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    char line[2 * PATH_MAX + 64];
    int hit = watchedRename(fromDir, from, toDir, to, line, sizeof line);
    AT_POINT(hit, line, realRenameat2(fromDir, from, toDir, to, flags));
}
