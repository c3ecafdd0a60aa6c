/*
 * Finds the reference cases on disk, turns each folder into a SuiteCase and plays it in a
 * MoviePlayer. listCases walks the tree and tries SuiteCase::read on each folder; read flattens
 * test.toml once into a map of raw strings, where intValue and imagesOf look up settings. These
 * helpers depend on one key format, parts joined by \x1f, so the code that stores a key and the
 * code that looks it up must build it alike. runCase parses the movie and replays it with the
 * recorded input, and leaves the comparison with expectedTrace to its caller.
 */
#include "suite/SuiteCase.h"

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "movie/player/MoviePlayer.h"
#include "movie/player/Replay.h"
#include "movie/swf/SwfParser.h"

namespace fs = std::filesystem;

namespace tavo::movie::suite {

namespace {

std::string readText(const fs::path& p) {
    // Binary mode keeps every byte, since this helper reads test.swf as well as text. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    // For a blank string b is npos, and substr would throw on it.
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "a.\"b.c\".d" -> "a.b.c.d" with quoted parts kept whole (they may hold dots).
std::vector<std::string> keyParts(const std::string& key) {
    std::vector<std::string> parts;
    std::string cur;
    bool quoted = false;
    for (char c : key) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == '.' && !quoted) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(trim(cur));
    return parts;
}

std::string joinKey(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        // A dot could not join the parts, because a quoted part may hold one: a."b.c" has two
        // parts and must stay different from a.b.c.
        out += (out.empty() ? "" : "\x1f") + p;
    }
    return out;
}

// The part of TOML the suite uses, flattened: every value under its full key (parts joined
// by \x1f), inline tables expanded, a [[table]] counted as table\x1fN. Values stay raw text.
std::map<std::string, std::string> flattenToml(const std::string& text) {
    std::map<std::string, std::string> out;
    std::map<std::string, int> arrayCounts;
    std::vector<std::string> prefix;
    std::istringstream in(text);
    std::string line;
    auto put = [&](std::vector<std::string> key, const std::string& value) {
        key.insert(key.begin(), prefix.begin(), prefix.end());
        out[joinKey(key)] = value;
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("[[", 0) == 0) {
            prefix = keyParts(trim(line.substr(2, line.find("]]") - 2)));
            // The index counts from 0 for each table name: the first [[a.checks]] sets the prefix
            // to a, checks, 0 and the second to a, checks, 1. imagesOf relies on this numbering.
            prefix.push_back(std::to_string(arrayCounts[joinKey(prefix)]++));
            continue;
        }
        if (line[0] == '[') {
            prefix = keyParts(trim(line.substr(1, line.find(']') - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::vector<std::string> key = keyParts(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        // An inline table becomes one entry per field: q = { x = 1, y = 2 } stores 1 under q, x
        // and 2 under q, y.
        if (value.size() >= 2 && value.front() == '{' && value.back() == '}') {
            std::istringstream fields(value.substr(1, value.size() - 2));
            std::string field;
            while (std::getline(fields, field, ',')) {
                size_t feq = field.find('=');
                if (feq != std::string::npos) {
                    std::vector<std::string> sub = key;
                    sub.push_back(trim(field.substr(0, feq)));
                    put(sub, trim(field.substr(feq + 1)));
                }
            }
        } else {
            put(key, value);
        }
    }
    return out;
}

int intValue(const std::map<std::string, std::string>& toml, const std::string& key, int fallback) {
    auto it = toml.find(key);
    if (it == toml.end()) {
        return fallback;
    }
    try {
        // stoi reads a leading number and ignores what follows it. It throws when there is none or
        // it does not fit an int, and both give the fallback.
        return std::stoi(it->second);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::vector<ImageComparison> imagesOf(const std::map<std::string, std::string>& toml) {
    const std::string head = std::string("image_comparisons") + '\x1f';
    std::map<std::string, ImageComparison> byName;
    for (const auto& [key, value] : toml) {
        if (key.rfind(head, 0) != 0) {
            continue;
        }
        std::string name = key.substr(head.size(), key.find('\x1f', head.size()) - head.size());
        ImageComparison& c = byName[name];
        c.name = name;
        std::string base = head + name + '\x1f';
        c.trigger = intValue(toml, base + "trigger", 0);
        // The body runs again for each key of the same comparison and rebuilds the same result, so
        // earlier checks must go or they would be listed twice.
        c.checks.clear();
        // Probes 0, 1, 2 and so on, and stops at the first index that sets neither limit. If only
        // one is set, the other is 0.
        for (int i = 0;
             toml.count(base + "checks\x1f" + std::to_string(i) + "\x1f" + "tolerance") ||
             toml.count(base + "checks\x1f" + std::to_string(i) + "\x1fmax_outliers");
             ++i) {
            std::string check = base + "checks\x1f" + std::to_string(i) + '\x1f';
            c.checks.push_back({intValue(toml, check + "tolerance", 0),
                                intValue(toml, check + "max_outliers", 0)});
        }
        // Without numbered checks, the comparison's own tolerance and max_outliers form its single
        // check; both default to 0, an exact match.
        if (c.checks.empty()) {
            c.checks.push_back(
                {intValue(toml, base + "tolerance", 0), intValue(toml, base + "max_outliers", 0)});
        }
    }
    std::vector<ImageComparison> out;
    for (auto& [name, c] : byName) {
        out.push_back(std::move(c));
    }
    return out;
}

std::string normalizeLines(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::optional<SuiteCase> SuiteCase::read(const fs::path& dir, const fs::path& suiteRoot) {
    if (!fs::is_regular_file(dir / "test.toml") || !fs::is_regular_file(dir / "test.swf")) {
        return std::nullopt;
    }
    auto toml = flattenToml(readText(dir / "test.toml"));
    SuiteCase c;
    c.dir = dir;
    c.name = fs::relative(dir, suiteRoot).generic_string();
    // num_frames wins over num_ticks, and a zero or negative count is raised to 1.
    c.frames = std::max(1, intValue(toml, "num_frames", intValue(toml, "num_ticks", 1)));
    c.knownFailure = toml["known_failure"] == "true";
    // Values are raw TOML text, so the quotes belong to the string compared. An absent key yields
    // an empty string here, which counts as not low.
    c.lowQuality = toml[joinKey({"player_options", "with_renderer", "quality"})] == "\"low\"";
    c.images = imagesOf(toml);
    if (fs::is_regular_file(dir / "input.json")) {
        // A script that does not parse leaves the input empty.
        c.input = parseInputScript(readText(dir / "input.json")).value_or(c.input);
    }
    if (fs::is_regular_file(dir / "output.txt")) {
        c.expectedTrace = normalizeLines(readText(dir / "output.txt"));
    }
    return c;
}

fs::path suiteDir() {
    if (const char* env = std::getenv("TAVO_SWF_SUITE")) {
        return env;
    }
    fs::path besideTree = fs::path(TAVO_SOURCE_DIR) / ".." / "shared" / "swf-suite";
    return fs::is_directory(besideTree) ? besideTree : fs::path("/work/shared/swf-suite");
}

std::set<std::string> readCaseList(const std::string& fileName) {
    std::set<std::string> names;
    std::ifstream in(fs::path(TAVO_SOURCE_DIR) / "tests" / "movie" / fileName);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            names.insert(line);
        }
    }
    return names;
}

std::vector<SuiteCase> listCases(const fs::path& root) {
    std::vector<SuiteCase> out;
    if (!fs::is_directory(root)) {
        return out;
    }
    // A folder that only groups cases makes read return nullopt, but the walk still goes into it.
    // The root itself is not tried as a case.
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_directory()) {
            if (auto c = SuiteCase::read(e.path(), root)) {
                out.push_back(std::move(*c));
            }
        }
    }
    // Directory iteration has no specified order, so the sort is what makes the list repeatable.
    std::sort(out.begin(), out.end(),
              [](const SuiteCase& a, const SuiteCase& b) { return a.name < b.name; });
    return out;
}

RunResult runCase(const SuiteCase& c,
                  const std::function<void(MoviePlayer&, int frame)>& afterFrame) {
    RunResult r;
    auto started = std::chrono::steady_clock::now();
    std::string bytes = readText(c.movie());
    auto movie = swf::parseMovie(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (movie) {
        r.loaded = true;
        MoviePlayer player(movie, [&](const std::string& line) { r.trace += line + "\n"; });
        replayFrames(player, c.frames, c.input, [&](int frame) {
            if (afterFrame) {
                afterFrame(player, frame);
            }
        });
    }
    // The time covers reading and parsing too, and is set even when the movie does not parse;
    // loaded is then false and the trace empty.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return r;
}

}  // namespace tavo::movie::suite
