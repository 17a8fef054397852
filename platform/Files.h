// Files of the game folder. Data written for a case-insensitive file system
// names files in any case and with "\" separators: every path component is
// matched without regard to case and "\" reads as "/". One path policy for
// every path that comes from data or settings: it resolves inside the game
// folder; a leading "/" or "\" means the game folder's root; drive letters,
// paths that leave the game folder and paths that a symbolic link leads out of
// it are refused. Callers learn of a refusal by the result (a refused file
// reads as missing); the reason goes to standard error, never into the game's log.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder every game path is relative to; the working folder unless set.
void SetGameFolder(const std::string& hostPath);
const std::string& GetGameFolder();

// Where the platform's reports go (a refused path, a failed write): standard
// error, unless a test collects them here; nullptr restores standard error.
void SetPlatformReportSink(std::function<void(std::string_view)> sink);

// The host path of a game path, with each existing component found without
// regard to case; nullopt when the policy refuses the path.
std::optional<std::string> ResolveGamePath(std::string_view gamePath);

enum class FileType { None = 0, File = 1, Dir = 2 };
FileType GetFileType(std::string_view gamePath);
// Size in bytes; -1 when the file does not exist.
int64_t GetFileSize(std::string_view gamePath);
// Names in a folder (files and folders, without "." and ".."), sorted by byte value.
std::vector<std::string> ListDirectory(std::string_view gamePath);

// Reads a file whole. False when it cannot be read (missing, refused, no regular
// file). identity, when asked for, receives the file's one name: the same text
// however the path spells it (case, "\", "./", "a/../", links), a different
// one for every other file.
bool ReadFileBytes(std::string_view gamePath, std::string& bytes, std::string* identity = nullptr);
// Reads a text file as lines: LF or a NUL byte ends a line, CR is dropped, an
// empty file is one empty line. False and identity as ReadFileBytes.
bool ReadTextFileLines(std::string_view gamePath, std::vector<std::string>& lines,
                       std::string* identity = nullptr);

// Replaces (or creates) a file: written to a temporary file beside it and
// renamed over the old one, so a failed write leaves the old file as it was.
bool WriteFileAtomically(std::string_view gamePath, std::string_view bytes);
bool DeleteGameFile(std::string_view gamePath);
bool MakeGameDirectory(std::string_view gamePath);
