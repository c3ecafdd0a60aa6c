#include "model/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

namespace tavo {

bool IsAbsolutePath(const std::string& name) {
    return (!name.empty() && name[0] == '/') || name.find(":\\") != std::string::npos;
}

std::string MakeFullPath(const std::string& programDir, const std::string& name) {
    if (IsAbsolutePath(name)) {
        return name;
    }
    return programDir + "/" + name;
}

std::string MakeRelativePath(const std::string& programDir, const std::string& path) {
    // Only a path that starts with the directory and a separator lies below it, and the rest
    // must not read as absolute again ("/dir//x"), or loading it back would change the file.
    if (path.size() > programDir.size() && path.compare(0, programDir.size(), programDir) == 0 &&
        path[programDir.size()] == '/') {
        std::string rest = path.substr(programDir.size() + 1);
        if (!IsAbsolutePath(rest)) {
            return rest;
        }
    }
    return path;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

bool entryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or "" when none does.
std::string findCaseInsensitive(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (d == nullptr) {
        return {};
    }
    std::string found;
    while (const dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string ResolveExistingPath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || entryExists(p)) {
        return p;
    }
    // Walk the parts, replacing each missing one by a case-insensitive match.
    std::string resolved = p[0] == '/' ? "" : ".";
    std::size_t start = p[0] == '/' ? 1 : 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) {
            end = p.size();
        }
        const std::string part = p.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        std::string next = resolved + "/" + part;
        if (!entryExists(next)) {
            const std::string match = findCaseInsensitive(resolved, part);
            if (match.empty()) {
                return p;
            }
            next = resolved + "/" + match;
        }
        resolved = std::move(next);
    }
    if (p[0] != '/' && resolved.rfind("./", 0) == 0) {
        resolved.erase(0, 2);
    }
    return resolved;
}

std::string ResolveFilePath(const std::string& programDir, const std::string& name) {
    return ResolveExistingPath(MakeFullPath(programDir, name));
}

}  // namespace tavo
