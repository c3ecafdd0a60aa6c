// tavo-disk-load FILE: keeps the disk busy as another program at an event might, writing
// 1 MB blocks into FILE and syncing each one, round a 32 MB window, until it is killed.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavo-disk-load FILE\n");
        return 1;
    }
    const int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(argv[1]);
        return 2;
    }
    constexpr std::size_t kBlock = 1 << 20;
    constexpr int kBlocks = 32;
    std::vector<char> block(kBlock);
    for (unsigned round = 0;; ++round) {
        // changing bytes, so that no layer can skip the write as a repeat
        block[round % kBlock] = char(round);
        const off_t at = off_t(round % kBlocks) * off_t(kBlock);
        if (::pwrite(fd, block.data(), kBlock, at) != ssize_t(kBlock) || ::fsync(fd) != 0) {
            std::perror(argv[1]);
            return 2;
        }
    }
}
