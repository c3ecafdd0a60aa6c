// Arbitrary data.dat and index.dat bytes through Open, GetNumber, ScanNumbers, RebuildIndex
// and an append. Input: one byte for the status's numberCount, two bytes (little-endian) for
// the length of the index.dat part, the index.dat part, then data.dat.
//
// Beyond not crashing: after a re-index every record must read back without damage, and a
// record appended after it must read back unchanged.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"

namespace {

class SilentMessages : public tavo::MessageService {
public:
    tavo::MsgAnswer show(const tavo::MessageRequest&) override { return tavo::MsgAnswer::Ok; }
};

const std::string& workDir() {
    static const std::string dir = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/tavo-fuzz-store-XXXXXX";
        return std::string(::mkdtemp(pattern.data()));
    }();
    return dir;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentMessages silent;
    tavo::setMessageService(&silent);
    if (size < 3) {
        return 0;
    }
    const std::string& dir = workDir();
    std::size_t indexLength = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    writeFile(dir + "/index.dat", data + 3, indexLength);
    writeFile(dir + "/data.dat", data + 3 + indexLength, size - 3 - indexLength);

    tavo::TavoStatus status;
    status.levels.push_back(std::make_unique<tavo::GradeInfo>());
    status.lastLevelIndex = 0;
    status.numberBase.numberCount = data[0];
    int damage = 0;
    {
        tavo::NuFileDeal store(1);
        store.SetDirectory(dir);
        store.SetStatus(&status);
        store.SetExitHook([&damage] { ++damage; });
        if (store.Open() != 1) {
            return 0;
        }
        std::uint32_t count = store.GetCount();
        for (std::uint32_t k = 0; k < count && k < 64; ++k) {
            store.GetNumber(k);
        }
        std::uint32_t n = 0;
        std::string charSet;
        store.ScanNumbers(n, charSet);
        store.DrawNumber();

        store.RebuildIndex();
        damage = 0;
        count = store.GetCount();
        for (std::uint32_t k = 0; k < count && k < 256; ++k) {
            check(store.GetNumber(k).index == static_cast<std::int32_t>(k), "re-indexed record");
        }
        store.ScanNumbers(n, charSet);
        check(damage == 0, "re-index agrees with data.dat");

        std::string number(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 9));
        if (store.AddNumber(number, "info")) {
            tavo::NuRecord last = store.GetNumber(count);
            check(last.info == "info", "appended record reads back");
            store.RebuildIndex();
            check(store.GetCount() == count + 1, "appended record survives a re-index");
        }
    }
    tavo::setMessageService(nullptr);
    return 0;
}
