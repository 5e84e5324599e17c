// SPDX-License-Identifier: GPL-3.0-or-later
// A network share on one machine: passes a folder through read-only and makes every
// request wait a set time first, as each request to a share waits for the network.
//
//   bench-latencyfs SOURCE MOUNTPOINT [--latency-us=N] [--inode-offset=N] [--log=FILE]
//                   [--trace=FILE] [FUSE options]
//
// --latency-us (default 1000) is the wait per request; --inode-offset adds N to every
// inode number, as a share mounted again without stable inode numbers gives other ones;
// --log appends to FILE (an absolute path), when the share is unmounted, how many requests
// of each kind it answered (by-path: the lookups and the attributes asked without a
// handle) and the most that were in flight at once; --trace writes to FILE, when the
// share is unmounted, a line per request: its start and end (microseconds of the
// monotonic clock), its kind and its path, to see where a run waits.
// Unmount with fusermount3 -u MOUNTPOINT.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Options
{
    char* source = nullptr;
    unsigned latencyUs = 1000;
    unsigned long inodeOffset = 0;
    char* log = nullptr;
    char* trace = nullptr;
};

Options options;

const fuse_opt kOptionSpec[] = {
    {"--latency-us=%u", offsetof(Options, latencyUs), 0},
    {"--inode-offset=%lu", offsetof(Options, inodeOffset), 0},
    {"--log=%s", offsetof(Options, log), 0},
    {"--trace=%s", offsetof(Options, trace), 0},
    FUSE_OPT_END,
};

enum Kind
{
    kByPath,
    kByHandle,
    kReadlink,
    kOpendir,
    kReaddir,
    kReaddirPlus,
    kReleasedir,
    kOpen,
    kRead,
    kFlush,
    kRelease,
    kStatfs,
    kKinds
};
const char* const kKindNames[kKinds] = {"by-path", "by-handle",   "readlink",   "opendir",
                                        "readdir", "readdirplus", "releasedir", "open",
                                        "read",    "flush",       "release",    "statfs"};

struct Counts
{
    std::atomic<long> requests[kKinds] = {};
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    std::atomic<int> byPathInFlight{0};
    std::atomic<int> mostByPathInFlight{0};
};

Counts counts;

// CLOCK_MONOTONIC, as a run's own timestamps can give it.
long long now()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Traced
{
    long long start;
    long long end;
    Kind kind;
    std::string path;
};

std::mutex traceMutex;
std::vector<Traced> traced;

void raise(std::atomic<int>& most, int now)
{
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
}

// One request: counted, and waiting the network's share of it.
class Request
{
public:
    explicit Request(Kind kind, const char* path = "")
        : kind(kind), path(options.trace && path ? path : ""), start(now()), byPath(kind == kByPath)
    {
        counts.requests[kind]++;
        raise(counts.mostInFlight, ++counts.inFlight);
        if (byPath)
            raise(counts.mostByPathInFlight, ++counts.byPathInFlight);
        if (options.latencyUs > 0)
            ::usleep(options.latencyUs);
    }
    ~Request()
    {
        --counts.inFlight;
        if (byPath)
            --counts.byPathInFlight;
        if (options.trace) {
            const long long end = now();
            const std::lock_guard<std::mutex> lock(traceMutex);
            traced.push_back({start, end, kind, path});
        }
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

private:
    const Kind kind;
    const char* const path;
    const long long start;
    const bool byPath;
};

void writeLog()
{
    if (!options.log)
        return;
    FILE* file = std::fopen(options.log, "a");
    if (!file)
        return;
    for (int kind = 0; kind < kKinds; ++kind)
        std::fprintf(file, "%s=%ld ", kKindNames[kind], counts.requests[kind].load());
    std::fprintf(file, "most-in-flight=%d most-by-path-in-flight=%d\n", counts.mostInFlight.load(),
                 counts.mostByPathInFlight.load());
    std::fclose(file);
}

void writeTrace()
{
    if (!options.trace)
        return;
    FILE* file = std::fopen(options.trace, "w");
    if (!file)
        return;
    for (const Traced& t : traced)
        std::fprintf(file, "%lld %lld %s %s\n", t.start, t.end, kKindNames[t.kind], t.path.c_str());
    std::fclose(file);
}

std::string real(const char* path)
{
    return std::string(options.source) + path;
}

void shift(struct stat* st)
{
    st->st_ino += options.inodeOffset;
}

void* init(fuse_conn_info* connection, fuse_config* config)
{
    config->use_ino = 1; // the inode numbers given here, not the library's own
    // The kernel's reads ahead and releases are background requests: as many in flight
    // as a network file system allows, not FUSE's default of 12.
    connection->max_background = 256;
    connection->congestion_threshold = 192;
    // Lookups in one folder in parallel, as a network file system makes them; the kernel
    // runs a FUSE file system's one after the other unless it asks.
    if (connection->capable & FUSE_CAP_PARALLEL_DIROPS)
        connection->want |= FUSE_CAP_PARALLEL_DIROPS;
    if (options.log) {
        if (FILE* file = std::fopen(options.log, "a")) {
            std::fprintf(file,
                         "parallel-dirops=%d readdirplus=%d entry-timeout=%g attr-timeout=%g\n",
                         (connection->want & FUSE_CAP_PARALLEL_DIROPS) != 0,
                         (connection->want & FUSE_CAP_READDIRPLUS) != 0, config->entry_timeout,
                         config->attr_timeout);
            std::fclose(file);
        }
    }
    return nullptr;
}

int getattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    // The library asks here for a lookup too: a path without a handle, mostly a lookup.
    const Request request(fi ? kByHandle : kByPath, path);
    const int result = fi ? ::fstat(int(fi->fh), st) : ::lstat(real(path).c_str(), st);
    if (result != 0)
        return -errno;
    shift(st);
    return 0;
}

int readlink(const char* path, char* buffer, size_t size)
{
    const Request request(kReadlink, path);
    const ssize_t length = ::readlink(real(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = 0;
    return 0;
}

int opendir(const char* path, fuse_file_info* fi)
{
    const Request request(kOpendir, path);
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    fi->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, fuse_file_info* fi,
            fuse_readdir_flags flags)
{
    // With each entry's attributes, as network file systems list a folder: a file just
    // listed then needs no lookup of its own.
    const bool plus = (flags & FUSE_READDIR_PLUS) != 0;
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    // Entries with their offsets: the library hands the attributes of a listing to the
    // kernel only then, else it lists names alone and each file costs a lookup.
    ::seekdir(dir, offset);
    const dirent* entry = ::readdir(dir);
    // The kernel asks once more after the last entry; a network file system's listing says
    // where it ends in its last reply.
    if (!entry && offset != 0)
        return 0;
    const Request request(plus ? kReaddirPlus : kReaddir, path);
    for (; entry; entry = ::readdir(dir)) {
        struct stat st;
        std::memset(&st, 0, sizeof st);
        if (!plus || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            st.st_ino = entry->d_ino;
            st.st_mode = mode_t(DTTOIF(entry->d_type));
        }
        shift(&st);
        if (fill(buffer, entry->d_name, &st, ::telldir(dir),
                 plus ? FUSE_FILL_DIR_PLUS : fuse_fill_dir_flags(0)))
            break;
    }
    return 0;
}

int releasedir(const char*, fuse_file_info* fi)
{
    const Request request(kReleasedir);
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

int open(const char* path, fuse_file_info* fi)
{
    const Request request(kOpen, path);
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NONBLOCK);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    const Request request(kRead, path);
    const ssize_t got = ::pread(int(fi->fh), buffer, size, offset);
    return got < 0 ? -errno : int(got);
}

int flush(const char*, fuse_file_info*)
{
    const Request request(kFlush);
    return 0;
}

int release(const char*, fuse_file_info* fi)
{
    const Request request(kRelease);
    ::close(int(fi->fh));
    return 0;
}

int statfs(const char* path, struct statvfs* st)
{
    const Request request(kStatfs, path);
    return ::statvfs(options.source, st) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    // The folder passed through comes first; the rest is FUSE's, with the options above.
    if (argc < 3 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: %s SOURCE MOUNTPOINT [--latency-us=N] [--inode-offset=N] "
                     "[--log=FILE] [--trace=FILE] [FUSE options]\n",
                     argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::perror(argv[1]);
        return 1;
    }
    options.source = resolved;
    argv[1] = argv[0];
    fuse_args args = FUSE_ARGS_INIT(argc - 1, argv + 1);
    if (fuse_opt_parse(&args, &options, kOptionSpec, nullptr) != 0)
        return 1;

    fuse_operations ops;
    std::memset(&ops, 0, sizeof ops);
    ops.init = init;
    ops.getattr = getattr;
    ops.readlink = readlink;
    ops.opendir = opendir;
    ops.readdir = readdir;
    ops.releasedir = releasedir;
    ops.open = open;
    ops.read = read;
    ops.flush = flush;
    ops.release = release;
    ops.statfs = statfs;
    const int status = fuse_main(args.argc, args.argv, &ops, nullptr);
    writeLog();
    writeTrace();
    fuse_opt_free_args(&args);
    return status;
}
