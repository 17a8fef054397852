#include "platform/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

// Never destroyed: the log's exit handler may still write through the sink, and
// exit handlers can run after the statics of this file were torn down.
std::string& GameFolderStorage() {
    static auto* folder = new std::string;
    return *folder;
}

std::function<void(std::string_view)>& ReportSink() {
    static auto* sink = new std::function<void(std::string_view)>;
    return *sink;
}

// The game's log holds only what the game itself says about its data: the
// platform tells its callers by its results, and the person at the terminal here.
void Report(const std::string& text) {
    if (ReportSink()) {
        ReportSink()(text);
    } else {
        std::cerr << text << '\n';
    }
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Whether the entry exists, and whether it is a symbolic link.
bool HostExists(const std::string& hostPath, bool& isLink) {
    struct stat st {};
    if (lstat(hostPath.c_str(), &st) != 0) return false;
    isLink = isLink || S_ISLNK(st.st_mode);
    return true;
}

std::vector<std::string> ListHostDirectory(const std::string& hostPath) {
    std::vector<std::string> names;
    DIR* dir = opendir(hostPath.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    closedir(dir);
    // std::string compares its bytes as unsigned, which is the byte order we promise.
    std::sort(names.begin(), names.end());
    return names;
}

// The components of a game path that stays inside the game folder, or nullopt.
std::optional<std::vector<std::string>> SplitGamePath(std::string_view gamePath) {
    std::string path(gamePath);
    if (path.find('\0') != std::string::npos) return std::nullopt;
    std::replace(path.begin(), path.end(), '\\', '/');
    // A drive letter names a place on someone else's disk, never a file of the game.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::string MakeAbsolute(const std::string& hostPath) {
    std::string path = hostPath;
    if (path.empty() || path[0] != '/') {
        char buffer[4096];
        std::string cwd = getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
        path = path.empty() ? cwd : cwd + "/" + path;
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void RemoveQuietly(const std::string& hostPath) {
    unlink(hostPath.c_str());
}

std::optional<std::string> RealPath(const std::string& hostPath) {
    char* real = realpath(hostPath.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string result = real;
    std::free(real);
    return result;
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// Where a host path really leads once every link on the way is followed: the
// deepest part that exists is resolved by the system, what is still to be
// created is added to it. A link that leads nowhere gives nullopt, since a file
// created through it could land anywhere.
std::optional<std::string> RealDestination(const std::string& hostPath) {
    if (auto real = RealPath(hostPath)) return real;
    std::string existing = hostPath;
    std::string rest;
    struct stat st {};
    while (lstat(existing.c_str(), &st) != 0) {
        const size_t slash = existing.rfind('/');
        if (slash == std::string::npos || existing == "/") return std::nullopt;
        rest = existing.substr(slash) + rest;
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
    auto real = RealPath(existing);
    if (!real) return std::nullopt;
    return (*real == "/" ? "" : *real) + rest;
}

// The game folder as the system knows it, links resolved; the folder as given
// when it does not exist (yet), so nothing below it resolves either.
std::string RealGameFolder() {
    return RealPath(GetGameFolder()).value_or(GetGameFolder());
}

} // namespace

void SetGameFolder(const std::string& hostPath) {
    GameFolderStorage() = MakeAbsolute(hostPath);
}

const std::string& GetGameFolder() {
    if (GameFolderStorage().empty()) GameFolderStorage() = MakeAbsolute("");
    return GameFolderStorage();
}

void SetPlatformReportSink(std::function<void(std::string_view)> sink) {
    ReportSink() = std::move(sink);
}

std::optional<std::string> ResolveGamePath(std::string_view gamePath) {
    auto parts = SplitGamePath(gamePath);
    if (!parts) {
        Report("Path refused, it leaves the game folder: '" + std::string(gamePath) + "'");
        return std::nullopt;
    }
    std::string host = GetGameFolder();
    bool parentExists = true;
    bool throughLink = false;
    for (const std::string& part : *parts) {
        std::string candidate = host == "/" ? "/" + part : host + "/" + part;
        // Once a folder is missing nothing below it can be matched; a file about to
        // be written keeps the case it was given.
        if (parentExists && !HostExists(candidate, throughLink)) {
            parentExists = false;
            for (const std::string& name : ListHostDirectory(host)) {
                if (EqualsIgnoringAsciiCase(name, part)) {
                    candidate = host == "/" ? "/" + name : host + "/" + name;
                    parentExists = HostExists(candidate, throughLink);
                    break;
                }
            }
        }
        host = std::move(candidate);
    }
    // The text stays inside; a link on the way may still lead out of the folder.
    // Without one (the common case) the text is the whole truth.
    if (!throughLink) return host;
    const std::optional<std::string> real = RealDestination(host);
    if (!real || !IsInsideFolder(*real, RealGameFolder())) {
        Report("Path refused, a link in it leads outside the game folder: '" + std::string(gamePath) + "'");
        return std::nullopt;
    }
    return host;
}

FileType GetFileType(std::string_view gamePath) {
    auto host = ResolveGamePath(gamePath);
    struct stat st {};
    if (!host || stat(host->c_str(), &st) != 0) return FileType::None;
    if (S_ISDIR(st.st_mode)) return FileType::Dir;
    if (S_ISREG(st.st_mode)) return FileType::File;
    return FileType::None;
}

int64_t GetFileSize(std::string_view gamePath) {
    auto host = ResolveGamePath(gamePath);
    struct stat st {};
    if (!host || stat(host->c_str(), &st) != 0) return -1;
    return S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
}

std::vector<std::string> ListDirectory(std::string_view gamePath) {
    auto host = ResolveGamePath(gamePath);
    if (!host) return {};
    return ListHostDirectory(*host);
}

bool ReadFileBytes(std::string_view gamePath, std::string& bytes, std::string* identity) {
    bytes.clear();
    auto host = ResolveGamePath(gamePath);
    if (!host) return false;
    // Not blocking: a pipe or device in the data's place must not hang the game
    // before it is known to be no file.
    const int fd = open(host->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                bytes.append(buffer, static_cast<size_t>(got));
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                break;
            }
        }
    }
    close(fd);
    // The device and the file number name the file itself: every spelling,
    // link and hard link of it gives the same text.
    if (ok && identity != nullptr) *identity = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    if (!ok) bytes.clear();
    return ok;
}

bool ReadTextFileLines(std::string_view gamePath, std::vector<std::string>& lines, std::string* identity) {
    lines.clear();
    std::string bytes;
    if (!ReadFileBytes(gamePath, bytes, identity)) return false;
    // The end of the file is tested after each line, so an empty file is one empty
    // line and a final line feed adds no line.
    size_t pos = 0;
    do {
        std::string line;
        while (pos < bytes.size() && bytes[pos] != '\n' && bytes[pos] != '\0') {
            if (bytes[pos] != '\r') line.push_back(bytes[pos]);
            ++pos;
        }
        if (pos < bytes.size()) ++pos;
        lines.push_back(std::move(line));
    } while (pos < bytes.size());
    return true;
}

bool WriteFileAtomically(std::string_view gamePath, std::string_view bytes) {
    auto host = ResolveGamePath(gamePath);
    if (!host) return false;
    size_t slash = host->rfind('/');
    std::string folder = host->substr(0, slash + 1);
    std::string name = host->substr(slash + 1);
    if (name.empty()) {
        Report("Can't write file: '" + std::string(gamePath) + "'");
        return false;
    }
    std::string temp = folder + "." + name + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        Report("Can't write file: '" + std::string(gamePath) + "' (" + std::strerror(errno) + ")");
        return false;
    }
    // mkstemp creates the file readable by its owner only; give it the rights a
    // newly created file would have, or keep the rights of the file it replaces.
    struct stat old {};
    if (stat(host->c_str(), &old) == 0) {
        fchmod(fd, old.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), host->c_str()) != 0) ok = false;
    if (!ok) {
        Report("Can't write file: '" + std::string(gamePath) + "' (" + std::strerror(errno) + ")");
        RemoveQuietly(temp);
    }
    return ok;
}

bool DeleteGameFile(std::string_view gamePath) {
    auto host = ResolveGamePath(gamePath);
    struct stat st {};
    if (!host || lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(host->c_str()) == 0;
}

bool MakeGameDirectory(std::string_view gamePath) {
    auto host = ResolveGamePath(gamePath);
    if (!host) return false;
    if (mkdir(host->c_str(), 0777) == 0) return true;
    struct stat st {};
    return errno == EEXIST && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
