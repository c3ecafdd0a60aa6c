// Writes the default movies into the directory given on the command line.
#include <cstdio>
#include <string>

#include "swf/DefaultMovies.h"

// Returns 1 for a wrong argument count and 2 at the first movie that cannot be written; movies
// saved before that stay on disk. The directory must already exist.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo_make_movies DIRECTORY\n");
        return 1;
    }
    const std::string dir = argv[1];
    struct Output {
        const char* name;
        tavo::swf::Movie (*make)();
    };
    const Output outputs[] = {{"defsym.swf", tavo::swf::symbolMovie},
                              {"DefBg.swf", tavo::swf::backgroundMovie},
                              {"DefBan.swf", tavo::swf::bannerMovie}};
    for (const Output& out : outputs) {
        const std::string path = dir + "/" + out.name;
        // Compression is a request: without zlib the movie is written uncompressed.
        if (!out.make().save(path, true)) {
            std::fprintf(stderr, "tavo_make_movies: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}
