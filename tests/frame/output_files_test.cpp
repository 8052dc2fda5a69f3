// A run whose output cannot be written, or whose file name does not fit its
// field, ends with status 1 and names the file on the console.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../common/scratch.h"

namespace {

using torva::testkit::RunResult;
using torva::testkit::ScratchDir;

// A thermal strip of one steel square under the ISO fire that makes its
// section file (T.TEM) and renumbers its equations (T.REN).
const std::string STRIP = R"(One solid element.

NNODE 4
NDIM 2
NDOFMAX 1
EVERY_NODE 1
END_NDOF
TEMPERAT
TETA 0.9
TINITIAL 20.0
MAKE.TEM
RENUM
NMAT 1
ELEMENTS
SOLID 1
NG 2
NVOID 0
END_ELEM
NODES
NODE 1 0.0 0.0
NODE 2 0.1 0.0
NODE 3 0.0 0.1
NODE 4 0.1 0.1
NODELINE 0.05 0.05
YC_ZC 0.05 0.05
FIXATIONS
END_FIX
NODOFSOLID
ELEM 1 1 3 4 2 1 0.0
FRONTIER
F 1 NO NO NO FISO
END_FRONT
SYMMETRY
END_SYM
PRECISION 1.0E-3
MATERIALS
STEELEC3
 25. 9. 0.7
TIME
 60. 120.
END_TIME
OUTPUT
TIMEPRINT
 60. 120.
END_TIMEPR
)";

// Runs the program on T.IN in `dir` and returns its status and console; the
// listing is not read here, as it may be a device that never ends.
RunResult runOnT(const ScratchDir& dir) {
  const std::string cmd = "cd '" + dir.path().string() + "' && '" + TORVA_BINARY +
                          "' T < /dev/null > console.out 2>&1";
  RunResult r;
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = dir.read("console.out");
  if (!std::filesystem::is_symlink(dir.file("T.OUT"))) r.listing = dir.read("T.OUT");
  return r;
}

const char* const REASON =
    "   The file could not be written completely: the disk may be full,\n"
    "   or the device refuses writes.\n";

// Each output file in turn on a full device: the listing, the section file,
// the renumbering file.
TEST(OutputFiles, AFullDeviceEndsTheRunNamingTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* file : {"T.OUT", "T.TEM", "T.REN"}) {
    SCOPED_TRACE(file);
    ScratchDir dir(file);
    dir.write("T.IN", STRIP);
    std::filesystem::create_symlink("/dev/full", dir.file(file));
    const RunResult r = runOnT(dir);
    EXPECT_EQ(r.status, 1) << r.console;
    const std::string message = std::string(" ERROR in the writing of the file ") + file + ".\n" + REASON;
    EXPECT_NE(r.console.find(message), std::string::npos) << r.console;
    // The listing, when it is not the file that failed, keeps the message.
    if (std::string(file) != "T.OUT") {
      ASSERT_GE(r.listing.size(), message.size());
      EXPECT_EQ(r.listing.substr(r.listing.size() - message.size()), message);
    }
  }
}

// A structural run appends its line to T.LOG at its end.
TEST(OutputFiles, ALogOnAFullDeviceEndsTheRunNamingIt) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ScratchDir dir;
  dir.write("T.IN",
            "Frame with no element: every degree of freedom fixed.\n\n"
            "NNODE 3\nNDIM 2\nNDOFMAX 3\nEVERY_NODE 3\nEND_NDOF\n"
            "STATIC PURE_NR\nNLOAD 0\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\n"
            "NMAT 1\nELEMENTS\nEND_ELEM\nNODES\nNODE 1 0.0 0.0\nNODE 2 1.0 0.0\nNODE 3 2.0 0.0\n"
            "FIXATIONS\nBLOCK 1 F0 F0 F0\nBLOCK 2 F0 F0 F0\nBLOCK 3 F0 F0 F0\nEND_FIX\n"
            "PRECISION 1.0E-3\nLOADS\nEND_LOAD\n"
            "MATERIALS\nSTEELEC3\n210.E9 0.3 355.E6 1200. 0.\nTIME\n10.0 60.0\nEND_TIME\nNOEPSTH\n"
            "IMPRESSION\nTIMEPRINT 10. 60.\nEND_TIMEPR\nPRINTDEPL\n");
  std::filesystem::create_symlink("/dev/full", dir.file("T.LOG"));
  const RunResult r = runOnT(dir);
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_NE(r.console.find(std::string(" ERROR in the writing of the file T.LOG.\n") + REASON), std::string::npos)
      << r.console;
}

// A base name longer than its 70 columns is refused as typed, not cut and
// looked for under the cut name; at the prompt the name is asked again.
TEST(OutputFiles, ANameTooLongForItsFieldIsRefusedAsTyped) {
  const std::string name(75, 'a');
  const std::string message = " ERROR: THE FILE NAME " + name + "\n IS TOO LONG: IT HAS 75 CHARACTERS, AT MOST 70 ARE ALLOWED.\n";
  {
    ScratchDir dir;
    dir.write(name.substr(0, 70) + ".IN", STRIP);  // the cut name must not be taken
    const RunResult r = torva::testkit::runTorva(dir, {name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, message);
    EXPECT_FALSE(dir.exists(name.substr(0, 70) + ".OUT"));
  }
  {
    ScratchDir dir;
    const RunResult r = torva::testkit::runTorva(dir, {}, name + "\nEXIT\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.console.find(" Please type \"FILENAME\" of \"FILENAME.IN\" : " + message +
                             " Type the file name again, or type EXIT to stop TORVA.\n"),
              std::string::npos)
        << r.console;
  }
  // Seventy characters still fit.
  {
    ScratchDir dir;
    const std::string fits(70, 'b');
    dir.write(fits + ".IN", STRIP);
    EXPECT_EQ(torva::testkit::runTorva(dir, {fits}).status, 0);
  }
}

}  // namespace
