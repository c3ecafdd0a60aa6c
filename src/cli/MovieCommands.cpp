// tavo-tool movie getvar|trace|render: the movie player without a window.

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "movie/MovieCache.h"
#include "movie/player/MoviePlayer.h"
#include "movie/player/Replay.h"
#include "movie/render/Renderer.h"

namespace tavo::cli {

namespace {

const char* const kUsage =
    "movie getvar FILE NAME | movie trace FILE FRAMES [--input FILE.json] | "
    "movie render FILE FRAMES OUT.png "
    "[--size WxH] [--quality low|high]";

// Fonts and image plugins need a GUI application; the offscreen platform needs no display.
std::unique_ptr<QGuiApplication> ensureApp() {
    // Null means that an application already exists, not a failure. Otherwise the caller must keep
    // the result in a variable for as long as it uses the player or draws.
    if (QCoreApplication::instance()) {
        return nullptr;
    }
    // A platform chosen in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Static because QGuiApplication keeps a reference to argc and the argv pointer for its whole
    // life, which outlasts this call.
    static int argc = 1;
    static char name[] = "tavo-tool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Accepts 0 to 1000000 and leaves out unchanged otherwise. "12x" fails because end stops at the
// 'x'; a number too large for long comes back as the largest long and fails the upper limit.
bool parseCount(const std::string& s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != 0 || v < 0 || v > 1000000) {
        return false;
    }
    out = int(v);
    return true;
}

// Prints the message itself and returns null on failure. The sink is handed over at construction
// because frame 0 runs on load.
std::unique_ptr<movie::MoviePlayer> load(const std::string& file,
                                         movie::MoviePlayer::TraceSink sink = {}) {
    auto parsed = movie::loadMovieFile(QString::fromLocal8Bit(file.c_str()));
    if (!parsed) {
        std::fprintf(stderr, "Incompatible symbol file!\n");
        return nullptr;
    }
    return std::make_unique<movie::MoviePlayer>(parsed, std::move(sink));
}

// Frame 0 runs on load; each further frame is one tick.
void runFrames(movie::MoviePlayer& player, int frames) {
    // Starts at 1 to account for frame 0: 5 frames make 4 ticks, and 0 and 1 both make none.
    for (int i = 1; i < frames; ++i) {
        player.tick();
    }
}

int getvar(const Args& a) {
    if (a.words.size() != 3) {
        return usageError(kUsage);
    }
    auto app = ensureApp();
    auto player = load(a.words[1]);
    if (!player) {
        return kExitFailure;
    }
    // No tick has run, so the value is the one the movie has after loading.
    auto value = player->getVariable(a.words[2]);
    if (!value) {
        std::fprintf(stderr, "%s is undefined\n", a.words[2].c_str());
        return kExitFailure;
    }
    std::printf("%s\n", value->c_str());
    return kExitOk;
}

// Recorded input (the reference suite's input.json): the events before each "Wait" are
// delivered after one frame.
std::optional<std::vector<std::vector<movie::InputEvent>>> readInput(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // The size test bounds the memory used, however large the input file is.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (8u << 20);) {
        text.append(buffer, n);
    }
    std::fclose(f);
    return movie::parseInputScript(text);
}

int trace(const Args& a) {
    std::vector<std::string> w = a.words;
    std::vector<std::vector<movie::InputEvent>> input;
    // The pair may stand anywhere: "trace --input in.json a.swf 5" shrinks to "trace a.swf 5". A
    // trailing --input without a value stays in the list and fails the count check below.
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == "--input") {
            auto parsed = readInput(w[i + 1]);
            if (!parsed) {
                std::fprintf(stderr, "%s is not a list of input events\n", w[i + 1].c_str());
                return kExitFailure;
            }
            input = std::move(*parsed);
            w.erase(w.begin() + long(i), w.begin() + long(i) + 2);
            // Only the first pair is taken; a second one is left over and leads to the usage line.
            break;
        }
    }
    int frames = 0;
    // The count check comes first because w[2] exists only when it passes.
    if (w.size() != 3 || !parseCount(w[2], frames)) {
        return usageError(kUsage);
    }
    auto app = ensureApp();
    auto player = load(w[1], [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    if (!player) {
        return kExitFailure;
    }
    movie::replayFrames(*player, frames, input);
    return kExitOk;
}

// Removes "--name VALUE" from the words and gives VALUE; empty when absent.
std::optional<std::string> takeOption(std::vector<std::string>& w, const char* name) {
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (w[i] == name) {
            std::string value = w[i + 1];
            // Options must be taken out before the words are counted, so that the positions of the
            // file, frames and output do not depend on where they stood.
            w.erase(w.begin() + long(i), w.begin() + long(i) + 2);
            return value;
        }
    }
    return std::nullopt;
}

int render(const Args& a) {
    std::vector<std::string> w = a.words;
    // Starts out invalid, which later means that no --size was given.
    QSize size;
    if (auto given = takeOption(w, "--size")) {
        int width = 0, height = 0;
        // The limits keep a mistyped size from asking for a huge image.
        if (std::sscanf(given->c_str(), "%dx%d", &width, &height) != 2 || width <= 0 ||
            height <= 0 || width > 8192 || height > 8192) {
            return usageError(kUsage);
        }
        size = QSize(width, height);
    }
    // low: no anti-aliasing, as Flash Player's low quality draws
    bool antialias = true;
    if (auto quality = takeOption(w, "--quality")) {
        if (*quality != "low" && *quality != "high") {
            return usageError(kUsage);
        }
        antialias = *quality == "high";
    }
    int frames = 0;
    if (w.size() != 4 || !parseCount(w[2], frames)) {
        return usageError(kUsage);
    }
    auto app = ensureApp();
    auto player = load(w[1]);
    if (!player) {
        return kExitFailure;
    }
    runFrames(*player, frames);
    const auto& stage = player->movie().stage;
    if (!size.isValid()) {
        // The stage is measured in twips, 20 to a pixel. Adding 10 rounds to the nearest pixel:
        // 11000 gives 550, and 5 gives 0, which is raised to 1 so that the image is not empty.
        size =
            QSize(std::max(1, (stage.width() + 10) / 20), std::max(1, (stage.height() + 10) / 20));
    }
    movie::RenderOptions options;
    options.size = size;
    options.antialias = antialias;
    QImage image = movie::renderDisplayList(player->displayList(), options);
    // The format is named, so the output is PNG whatever the file's extension.
    if (!image.save(QString::fromLocal8Bit(w[3].c_str()), "PNG")) {
        std::fprintf(stderr, "Write Error!\n");
        return kExitFailure;
    }
    return kExitOk;
}

// The subcommand stays in the list as word 0, so the handlers count it: getvar expects 3 words,
// trace 3 and render 4 once the options are gone.
int runMovie(const Args& a) {
    if (a.words.empty()) {
        return usageError(kUsage);
    }
    const std::string& sub = a.words[0];
    if (sub == "getvar")
        return getvar(a);
    if (sub == "trace")
        return trace(a);
    if (sub == "render")
        return render(a);
    return usageError(kUsage);
}

}  // namespace

TAVO_COMMAND(movie, kUsage, runMovie);

}  // namespace tavo::cli
