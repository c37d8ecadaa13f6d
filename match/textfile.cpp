#include "match/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

namespace twoply {

namespace {

// A fault of the file `path`; `errorNumber` 0 when the system gave no reason.
bool fileFault(MatchFaultKind kind, const std::string& path, int errorNumber, MatchFault& fault) {
    fault = MatchFault();
    fault.kind = kind;
    fault.file = path;
    fault.errorNumber = errorNumber;
    return false;
}

}  // namespace

bool readTextFile(const std::string& path, std::size_t most, MatchFileRole role, std::string& text,
                  MatchFault& fault) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fileFault(MatchFaultKind::CannotRead, path, errno, fault);
    }
    const std::size_t kChunk = 1 << 16;
    std::string contents;
    std::vector<char> chunk(kChunk);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        contents.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (contents.size() > most) {
            fileFault(MatchFaultKind::TooLarge, path, 0, fault);
            fault.limit = most;
            fault.role = role;
            return false;
        }
    }
    if (in.bad()) {
        return fileFault(MatchFaultKind::CannotRead, path, 0, fault);
    }
    text = std::move(contents);
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text, MatchFault& fault) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return fileFault(MatchFaultKind::CannotWrite, path, errno, fault);
    }
    out << text;
    out.close();
    if (!out) {
        return fileFault(MatchFaultKind::CannotWrite, path, 0, fault);
    }
    return true;
}

namespace {

// Writes all of `text` to `fd`; errno tells why not.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool writeFailed(const std::string& path, MatchFault& fault) {
    return fileFault(MatchFaultKind::CannotWrite, path, errno, fault);
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& text, MatchFault& fault) {
    struct stat status;
    errno = 0;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return writeTextFile(path, text, fault);
    }
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return writeFailed(path, fault);
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : saved;
        ::unlink(temporary.c_str());
        return writeFailed(path, fault);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        errno = renameError;
        return writeFailed(path, fault);
    }
    return true;
}

}  // namespace twoply
