/*
 * Runs the command line tool as a separate process and checks its exit code, its output and the
 * files it writes, partly against TavoStatus and partly against sample files from the fuzz corpus.
 * Exit code 0 is success, 1 wrong usage and 2 a file that cannot be read or written.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "ModelTempDir.h"
#include "model/TavoStatus.h"

namespace tavo {
namespace {

const std::string kCorpus = std::string(TAVO_SOURCE_DIR) + "/fuzz/corpus/";

class Tool : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string out;
    std::string err;

    // The line goes through the shell unquoted, so paths in it must hold no spaces. Both streams
    // end up in files that each run overwrites, and out and err describe the last run only. A tool
    // ended by a signal gives -1, which no test expects.
    int run(const std::string& arguments) {
        const std::string command = std::string(TAVO_TOOL) + " " + arguments + " >" +
                                    dir.file("out.txt") + " 2>" + dir.file("err.txt");
        const int status = std::system(command.c_str());
        out = text("out.txt");
        err = text("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file that cannot be opened gives an empty string.
    std::string text(const std::string& name) const {
        std::ifstream in(dir.file(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Tool, DefaultSchemeIsWhatAFirstStartSaves) {
    ASSERT_EQ(run("scheme default " + dir.file("d.TavoScheme") + " --dir " + dir.path()), 0) << err;
    TavoStatus status;
    status.programDir = dir.path();
    // Looks for the working scheme, not d.TavoScheme, so this is a true first start in the same
    // directory.
    status.LoadStatus();
    EXPECT_EQ(dir.read("d.TavoScheme"), status.schemeBytes());
}

TEST_F(Tool, RoundTripsAreByteIdentical) {
    const struct {
        const char* kind;
        const char* file;
    } cases[] = {
        {"scheme", "model_scheme/rich.TavoScheme"},
        {"scheme", "model_scheme/default.TavoScheme"},
        {"status", "model_status/rich.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string in = kCorpus + c.file;
        ASSERT_EQ(run(std::string(c.kind) + " roundtrip " + in + " " + dir.file("copy") +
                      " --dir /opt/tavo/"),
                  0)
            << err;
        std::ifstream original(in, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(original), {}};
        EXPECT_EQ(dir.read("copy"), bytes);
    }
}

TEST_F(Tool, DumpNamesEveryRecord) {
    ASSERT_EQ(run("scheme dump " + kCorpus + "model_scheme/rich.TavoScheme --dir /opt/tavo"), 0)
        << err;
    for (const char* key :
         {"\"levels\"", "\"sound\"", "\"taken\"", "\"base\"", "\"background\"", "\"banner\"",
          "\"takeStyle\"", "\"symbol\"", "\"mask\"", "\"notify\"", "\"shape\"", "\"options\"",
          "\"accel\"", "\"lfFaceName\": \"DejaVu Sans\"", "\"name\": \"Prize 2\"",
          "\"file\": \"D:\\\\m\\\\b.swf\""}) {
        EXPECT_NE(out.find(key), std::string::npos) << key;
    }
    ASSERT_EQ(run("status dump " + kCorpus + "model_status/wide.dat"), 0) << err;
    EXPECT_NE(out.find("\"charSet\": \"123\""), std::string::npos) << out;
}

TEST_F(Tool, FailuresAndWrongUsage) {
    dir.write("bad", {0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00});
    EXPECT_EQ(run("scheme dump " + dir.file("bad")), 2);
    // The tool prints the bare message, without the path and cause that a failed SaveStatus adds.
    EXPECT_EQ(err, std::string(kIncompatibleMessage) + "\n");
    EXPECT_EQ(run("status roundtrip " + dir.file("missing") + " " + dir.file("x")), 2);
    EXPECT_FALSE(dir.exists("x"));
    EXPECT_EQ(
        run("scheme roundtrip " + kCorpus + "model_scheme/rich.TavoScheme " + dir.file("no/dir/x")),
        2);
    EXPECT_EQ(err, std::string(kWriteErrorMessage) + "\n");

    // A missing action, file or output, an unknown action, and default, which status does not
    // offer.
    for (const char* usage : {"scheme", "scheme dump", "scheme frobnicate x", "status default x",
                              "status roundtrip a"}) {
        EXPECT_EQ(run(usage), 1) << usage;
    }
}

}  // namespace
}  // namespace tavo
