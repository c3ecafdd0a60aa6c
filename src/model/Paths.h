#pragma once
// File names inside records are stored relative to the program directory and held as full
// paths. The program directory has no trailing separator.
//
// Stored names may come from the Windows program, so they can hold "\" separators or a
// drive ("C:\..."); the held form keeps them as they are so a file saves back byte for
// byte. Open any such field through ResolveFilePath, never directly.

#include <string>

namespace tavo {

// A name that starts with "/" or contains ":\" is absolute.
bool IsAbsolutePath(const std::string& name);

// Absolute names unchanged; any other becomes programDir + "/" + name. Idempotent.
std::string MakeFullPath(const std::string& programDir, const std::string& name);

// A path below programDir loses the directory and the separator after it; any other path
// is returned unchanged. For an absolute p,
// MakeFullPath(dir, MakeRelativePath(dir, p)) gives p back.
std::string MakeRelativePath(const std::string& programDir, const std::string& path);

// The file system path of an existing file for a held path: "\" read as "/", and when the
// file is missing, a case-insensitive match of each missing part in its directory. Returns
// the path with "/" separators unchanged otherwise (the caller then treats it as missing).
std::string ResolveExistingPath(const std::string& path);

// ResolveExistingPath(MakeFullPath(programDir, name)): what to open for a record's field.
std::string ResolveFilePath(const std::string& programDir, const std::string& name);

bool FileExists(const std::string& path);

}  // namespace tavo
