#include "match/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace twoply {

bool readTextFile(const std::string& path, std::size_t most, const std::string& what,
                  std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    const std::size_t kChunk = 1 << 16;
    std::string contents;
    std::vector<char> chunk(kChunk);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
        contents.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (contents.size() > most) {
            error =
                path + ": more than " + std::to_string(most >> 20) + " MiB, too large for " + what;
            return false;
        }
    }
    if (in.bad()) {
        error = path + ": cannot be read";
        return false;
    }
    text = std::move(contents);
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    out << text;
    out.close();
    if (!out) {
        error = path + ": cannot be written";
        return false;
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

bool writeFailed(const std::string& path, std::string& error) {
    error = path + ": cannot be written";
    if (errno != 0) {
        error += std::string(" (") + std::strerror(errno) + ")";
    }
    return false;
}

}  // namespace

bool replaceFile(const std::string& path, const std::string& text, std::string& error) {
    struct stat status;
    errno = 0;
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return writeTextFile(path, text, error);
    }
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return writeFailed(path, error);
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int saved = errno;
    if (::close(fd) != 0 || !written) {
        errno = written ? errno : saved;
        ::unlink(temporary.c_str());
        return writeFailed(path, error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        errno = renameError;
        return writeFailed(path, error);
    }
    return true;
}

}  // namespace twoply
