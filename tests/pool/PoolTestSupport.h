#pragma once
// Shared helpers of the pool tests: a temporary program directory and raw file access.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/TavoStatus.h"
#include "platform/MessageService.h"
#include "pool/NuFileDeal.h"

namespace tavo::test {

class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavo-pool-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Shows the store's reports as messages, so that a MessageRecorder sees them in order.
inline void showReports(NuFileDeal& store) {
    store.SetReportSink([](const StoreReport& report) { showMessage(report.text()); });
}

// One data.dat record: number FD BA info FE DB.
inline std::string rec(const std::string& number, const std::string& info = {}) {
    return number + "\xFD\xBA" + info + "\xFE\xDB";
}

// A status with `levels` ordinary levels plus the default level 0.
inline void addLevels(TavoStatus& status, int ordinary) {
    for (int i = 0; i <= ordinary; ++i) {
        status.levels.push_back(std::make_unique<GradeInfo>());
        status.levels.back()->base.name =
            i == 0 ? "Default prize level" : "Level " + std::to_string(i);
    }
    status.lastLevelIndex = ordinary;
}

}  // namespace tavo::test
