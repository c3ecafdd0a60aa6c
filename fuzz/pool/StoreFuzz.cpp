// Arbitrary data.dat and index.dat bytes through Open, GetNumber, ScanNumbers, RebuildIndex
// and an append. Input: one byte for the status's numberCount, two bytes (little-endian) for
// the length of the index.dat part, the index.dat part, then data.dat.
//
// Beyond not crashing: the mark scanner fed in uneven blocks must find the same records as
// a plain reading of the format over the whole data, after a re-index every record must
// read back without damage, a record appended after it must read back unchanged, and a
// data.dat without any record is kept as data.dat.bad byte for byte.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <vector>
#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/IndexScanner.h"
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

// The records of data as the format describes them, found the simplest way.
std::vector<tavo::pool::IndexEntry> plainScan(const std::uint8_t* data, std::size_t size) {
    std::vector<tavo::pool::IndexEntry> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t n = start;
        while (n + 1 < size && !(data[n] == 0xFD && data[n + 1] == 0xBA)) {
            ++n;
        }
        if (n + 1 >= size) {
            return out;
        }
        std::size_t i = n + 2;
        while (i + 1 < size && !(data[i] == 0xFE && data[i + 1] == 0xDB)) {
            ++i;
        }
        if (i + 1 >= size) {
            return out;
        }
        if (n - start <= 65535 && i - (n + 2) <= 65535) {
            out.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint16_t>(n - start),
                           static_cast<std::uint16_t>(i - (n + 2))});
        }
        start = i + 2;
    }
}

void checkScanner(const std::uint8_t* data, std::size_t size, std::uint8_t blockSeed) {
    tavo::pool::IndexScanner scanner;
    std::vector<tavo::pool::IndexEntry> found;
    std::size_t block = blockSeed % 37 + 1;
    for (std::size_t at = 0; at < size; at += block, block = block % 37 + 1) {
        scanner.feed(data + at, std::min(block, size - at),
                     [&](const tavo::pool::IndexEntry& e) { found.push_back(e); });
    }
    std::vector<tavo::pool::IndexEntry> expected = plainScan(data, size);
    check(found.size() == expected.size(), "scanner record count");
    for (std::size_t k = 0; k < found.size(); ++k) {
        check(found[k].offset == expected[k].offset &&
                  found[k].numberLength == expected[k].numberLength &&
                  found[k].infoLength == expected[k].infoLength,
              "scanner record");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentMessages silent;
    tavo::setMessageService(&silent);
    if (size < 3) {
        return 0;
    }
    checkScanner(data + 3, size - 3, data[0]);
    const std::string& dir = workDir();
    std::size_t indexLength = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    std::filesystem::remove(dir + "/data.dat.bad");
    std::filesystem::remove(dir + "/index.dat.bad");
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
        store.SetReportSink([&damage](const tavo::StoreReport& report) {
            damage += report.problem == tavo::StoreProblem::Damaged;
        });
        if (store.Open() != 1) {
            return 0;
        }
        // Bytes without a record are kept aside whole, never cut or appended to.
        if (std::filesystem::exists(dir + "/data.dat.bad")) {
            FILE* f = std::fopen((dir + "/data.dat.bad").c_str(), "rb");
            std::string kept;
            for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) {
                kept.push_back(static_cast<char>(c));
            }
            if (f != nullptr) {
                std::fclose(f);
            }
            check(kept == std::string(reinterpret_cast<const char*>(data + 3 + indexLength),
                                      size - 3 - indexLength),
                  "unreadable data.dat moved aside whole");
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
