/*
 * Does the file work of a match: writes game records through a descriptor, replaces the results
 * file as a whole, and answers questions about paths and memory. A RecordsFile goes through open,
 * write and close, which share the path for their messages and a descriptor that is -1 while
 * nothing is open. Faults come back as false with one line of text in error; nothing is printed
 * here.
 */
#include "app/matchfiles.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/matchfaults.h"
#include "match/textfile.h"

namespace {

// The path made absolute, its folder's links resolved, for comparing.
std::string absolutePlace(const std::string& path) {
    // "run.json" gives the folder ".", "/run.json" gives "/" and "out/run.json" gives "out". Only
    // the folder goes through realpath, since the file itself may not exist yet.
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) {
        return path;
    }
    return std::string(resolved) + "/" + name;
}

}  // namespace

RecordsFile::~RecordsFile() {
    if (fd >= 0) {
        ::close(fd);
    }
}

bool RecordsFile::open(const std::string& name, bool append, const std::string& header,
                       std::string& error) {
    path = name;
    // Cleared so that failed() does not quote an errno left by an earlier call.
    errno = 0;
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) {
        return failed(error);
    }
    // A pipe or device, or a file whose status cannot be had, counts as empty and gets the header
    // even when appending. For a file with content the text is "", which write() accepts without a
    // system call.
    struct stat status;
    const bool empty = fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0;
    return write(append && !empty ? "" : header, error);
}

bool RecordsFile::write(const std::string& text, std::string& error) {
    std::size_t done = 0;
    errno = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A short write moves done on and the loop sends the rest; 0 counts as a failure, because
        // retrying it might never end.
        if (count <= 0) {
            return failed(error);
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool RecordsFile::close(std::string& error) {
    errno = 0;
    const int closing = fd;
    // Forgotten before the call, so that the destructor does not close the same number again, even
    // when ::close reports a failure.
    fd = -1;
    return closing < 0 || ::close(closing) == 0 || failed(error);
}

bool RecordsFile::failed(std::string& error) {
    error = path + ": cannot be written";
    if (errno != 0) {
        error += std::string(" (") + std::strerror(errno) + ")";
    }
    return false;
}

bool samePlace(const std::string& a, const std::string& b) {
    struct stat first;
    struct stat second;
    if (stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return absolutePlace(a) == absolutePlace(b);
}

bool holdsSomething(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

bool isSpecialFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::size_t usableMiB() {
    const std::size_t kMebibyte = std::size_t{1} << 20;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const std::size_t kKibibyte = 1024;
    // The page size goes to KiB before the product, to keep it small: 4194304 pages of 4096 bytes
    // give 4194304 * 4 / 1024 = 16384 MiB. When the system does not say, the largest size_t stands
    // in, and only the address space limit can lower it.
    std::size_t usable = pages > 0 && pageSize > 0
                             ? static_cast<std::size_t>(pages) *
                                   (static_cast<std::size_t>(pageSize) / kKibibyte) / kKibibyte
                             : static_cast<std::size_t>(-1);
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        usable = std::min(usable, static_cast<std::size_t>(limit.rlim_cur / kMebibyte));
    }
    return usable;
}

bool ResultsWriter::write(std::string& error) {
    if (path.empty()) {
        return true;
    }
    // Games are added as they come, so a copy is sorted by index for the file and the member keeps
    // its order.
    twoply::MatchResults sorted = results;
    std::sort(sorted.results.begin(), sorted.results.end(),
              [](const twoply::IndexedResult& a, const twoply::IndexedResult& b) {
                  return a.index < b.index;
              });
    twoply::MatchFault fault;
    if (!twoply::replaceFile(path, twoply::resultsText(sorted), fault)) {
        error = matchFaultText(fault);
        return false;
    }
    return true;
}
