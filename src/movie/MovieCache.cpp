/*
 * Looks a movie up by absolute path, modification time and size, and reads and parses the file
 * when no entry matches. The lock covers the list but not the parsing, so a slow file does not
 * hold up other threads. Two threads that miss on the same file may both parse it, and the later
 * insert replaces the earlier entry.
 */
#include "movie/MovieCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <list>
#include <mutex>

#include "movie/swf/SwfParser.h"

namespace tavo::movie {

namespace {

struct Entry {
    QString path;
    qint64 mtime;
    qint64 size;
    std::shared_ptr<const swf::Movie> movie;
};

constexpr size_t kKeep = 32;
constexpr qint64 kMaxFileBytes = qint64(64) << 20;

}  // namespace

std::shared_ptr<const swf::Movie> loadMovieFile(const QString& path) {
    static std::mutex mutex;
    static std::list<Entry> entries;  // most recent first
    QFileInfo info(path);
    if (!info.isFile()) {
        return nullptr;
    }
    QString key = info.absoluteFilePath();
    qint64 mtime = info.lastModified().toMSecsSinceEpoch();
    qint64 size = info.size();
    {
        std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->path == key && it->mtime == mtime && it->size == size) {
                // Relinks the node without copying it, which keeps the least recently used entry
                // at the back for pop_back().
                entries.splice(entries.begin(), entries, it);
                return entries.front().movie;
            }
        }
    }
    QFile file(key);
    if (size > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    QByteArray bytes = file.readAll();
    auto movie =
        swf::parseMovie(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    if (!movie) {
        return nullptr;
    }
    std::lock_guard lock(mutex);
    // Removes the entry of an older state of this file, so a path has at most one.
    std::erase_if(entries, [&](const Entry& e) { return e.path == key; });
    entries.push_front({key, mtime, size, movie});
    if (entries.size() > kKeep) {
        entries.pop_back();
    }
    return movie;
}

}  // namespace tavo::movie
