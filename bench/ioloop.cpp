// SPDX-License-Identifier: GPL-3.0-or-later
// The I/O floor of a first run: walk the tree and, for each picture, open it, read its
// first 64 KiB and close it. bench-ioloop FOLDER [THREADS] prints the files read and the
// bytes. With THREADS (default 1) threads, the folders are listed and the files read by
// that many threads at once, as requests in flight on a network share would be.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool isPicture(const std::string& name)
{
    static const std::set<std::string> extensions = {
        "jpg",  "jpeg", "tif", "tiff", "3fr", "arw", "cr2", "cr3", "crw", "dng", "erf", "heic",
        "heif", "avif", "iiq", "mrw",  "nef", "nrw", "orf", "pef", "raf", "raw", "rw2", "srw"};
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size())
        return false;
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extensions.count(ext) > 0;
}

// Folders to list and files to read, shared by the threads.
struct Work
{
    std::mutex mutex;
    std::condition_variable more;
    std::deque<std::pair<bool, std::string>> items; // (is a folder, path)
    int busy = 0;
    std::atomic<long> files{0};
    std::atomic<long long> bytes{0};

    void add(bool folder, std::string path)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            items.emplace_back(folder, std::move(path));
        }
        more.notify_one();
    }

    void list(const std::string& folder)
    {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                // Links to pictures are read; links to folders are not followed.
                struct stat info;
                if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
                    continue;
                type = S_ISREG(info.st_mode)                         ? DT_REG
                       : S_ISDIR(info.st_mode) && type == DT_UNKNOWN ? DT_DIR
                                                                     : DT_UNKNOWN;
            }
            if (type == DT_DIR)
                add(true, folder + '/' + name);
            else if (type == DT_REG && isPicture(name))
                add(false, folder + '/' + name);
        }
        ::closedir(dir);
    }

    void read(const std::string& path)
    {
        static thread_local std::vector<char> buffer(64 * 1024);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), 0);
        ::close(fd);
        ++files;
        bytes += n > 0 ? n : 0;
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            more.wait(lock, [this] { return !items.empty() || busy == 0; });
            if (items.empty())
                return;
            const auto item = std::move(items.front());
            items.pop_front();
            ++busy;
            lock.unlock();
            if (item.first)
                list(item.second);
            else
                read(item.second);
            lock.lock();
            if (--busy == 0 && items.empty())
                more.notify_all();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [THREADS]\n", argv[0]);
        return 2;
    }
    const int threads = argc == 3 ? std::max(1, std::atoi(argv[2])) : 1;
    Work work;
    work.items.emplace_back(true, argv[1]);
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([&work] { work.run(); });
    work.run();
    for (std::thread& helper : helpers)
        helper.join();
    std::printf("%ld files, %lld bytes\n", work.files.load(), work.bytes.load());
    return 0;
}
