// SPDX-License-Identifier: GPL-3.0-or-later
// A network share on one machine: passes a folder through read-only and makes every
// request wait a set time first, as each request to a share waits for the network.
//
//   bench-latencyfs SOURCE MOUNTPOINT [--latency-us=N] [--inode-offset=N] [FUSE options]
//
// --latency-us (default 1000) is the wait per request; --inode-offset adds N to every
// inode number, as a share mounted again without stable inode numbers gives other ones.
// Unmount with fusermount3 -u MOUNTPOINT.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
};

Options options;

const fuse_opt kOptionSpec[] = {
    {"--latency-us=%u", offsetof(Options, latencyUs), 0},
    {"--inode-offset=%lu", offsetof(Options, inodeOffset), 0},
    FUSE_OPT_END,
};

// The network's share of every request.
void wait()
{
    if (options.latencyUs > 0)
        ::usleep(options.latencyUs);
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
    return nullptr;
}

int getattr(const char* path, struct stat* st, fuse_file_info* fi)
{
    wait();
    const int result = fi ? ::fstat(int(fi->fh), st) : ::lstat(real(path).c_str(), st);
    if (result != 0)
        return -errno;
    shift(st);
    return 0;
}

int readlink(const char* path, char* buffer, size_t size)
{
    wait();
    const ssize_t length = ::readlink(real(path).c_str(), buffer, size - 1);
    if (length < 0)
        return -errno;
    buffer[length] = 0;
    return 0;
}

int opendir(const char* path, fuse_file_info* fi)
{
    wait();
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    fi->fh = reinterpret_cast<uint64_t>(dir);
    return 0;
}

int readdir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info* fi,
            fuse_readdir_flags flags)
{
    wait();
    // With each entry's attributes, as network file systems list a folder: opening a file
    // just listed then needs no lookup of its own.
    const bool plus = (flags & FUSE_READDIR_PLUS) != 0;
    DIR* dir = reinterpret_cast<DIR*>(fi->fh);
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st;
        std::memset(&st, 0, sizeof st);
        if (!plus || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            st.st_ino = entry->d_ino;
            st.st_mode = mode_t(DTTOIF(entry->d_type));
        }
        shift(&st);
        if (fill(buffer, entry->d_name, &st, 0, plus ? FUSE_FILL_DIR_PLUS : fuse_fill_dir_flags(0)))
            break;
    }
    return 0;
}

int releasedir(const char*, fuse_file_info* fi)
{
    wait();
    ::closedir(reinterpret_cast<DIR*>(fi->fh));
    return 0;
}

int open(const char* path, fuse_file_info* fi)
{
    wait();
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    const int fd = ::open(real(path).c_str(), fi->flags & ~O_NONBLOCK);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi)
{
    wait();
    const ssize_t got = ::pread(int(fi->fh), buffer, size, offset);
    return got < 0 ? -errno : int(got);
}

int flush(const char*, fuse_file_info*)
{
    wait();
    return 0;
}

int release(const char*, fuse_file_info* fi)
{
    wait();
    ::close(int(fi->fh));
    return 0;
}

int statfs(const char*, struct statvfs* st)
{
    wait();
    return ::statvfs(options.source, st) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char** argv)
{
    // The folder passed through comes first; the rest is FUSE's, with the options above.
    if (argc < 3 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: %s SOURCE MOUNTPOINT [--latency-us=N] [--inode-offset=N] "
                     "[FUSE options]\n",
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
    fuse_opt_free_args(&args);
    return status;
}
