// Frames large enough for their element pass to run over the team of
// threads: a plane frame of 288 fibre beams and a space frame of 168 space
// beams with warping, pushed sideways beyond first yield, list the same bytes
// with 1 and 16 threads.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "../common/i_section.h"
#include "../common/scratch.h"

using namespace torva::testkit;

namespace {

// A frame of bx x by bays (by = 0: plane) of 6 m and `storeys` of 3.5 m,
// every member in 4 beams, columns clamped at the ground, gravity on the
// girders and a sway load at one corner of every floor large enough to
// yield the lower columns.
std::string frame(int bx, int by, int storeys, int threads) {
  const bool space = by > 0;
  const int ndim = space ? 3 : 2, ndof = space ? 7 : 3;
  std::vector<std::array<double, 3>> xyz;
  std::vector<int> nd;
  auto node = [&](double x, double y, double z, int n) {
    xyz.push_back({x, y, z});
    nd.push_back(n);
    return static_cast<int>(xyz.size());
  };
  // Space beams take their local axes from a third node.
  const int towardsX = space ? node(-1000.0, 0.5, 0.5, 0) : 0, upwards = space ? node(0.5, 0.5, 1000.0, 0) : 0;
  const int first = static_cast<int>(xyz.size()) + 1;
  auto joint = [&](int i, int j, int k) { return first + (k * (by + 1) + j) * (bx + 1) + i; };
  for (int k = 0; k <= storeys; ++k)
    for (int j = 0; j <= by; ++j)
      for (int i = 0; i <= bx; ++i)
        space ? node(6.0 * i, 6.0 * j, 3.5 * k, ndof) : node(6.0 * i, 3.5 * k, 0.0, ndof);
  std::vector<std::array<int, 4>> beams;
  std::ostringstream loads;
  auto member = [&](int a, int b, int o, bool girder) {
    int prev = a;
    for (int q = 1; q <= 4; ++q) {
      std::array<double, 3> m{}, e{};
      for (int d = 0; d < 3; ++d) {
        const double pa = xyz[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(d)];
        const double pb = xyz[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(d)];
        m[static_cast<std::size_t>(d)] = pa + (q - 0.5) / 4 * (pb - pa);
        e[static_cast<std::size_t>(d)] = pa + q / 4.0 * (pb - pa);
      }
      const int mid = node(m[0], m[1], m[2], 1);
      const int end = q == 4 ? b : node(e[0], e[1], e[2], ndof);
      beams.push_back({prev, mid, end, o});
      if (girder && q < 4)
        loads << "NODELOAD " << end << (space ? " 0. 0. -1.0E4 0. 0. 0. 0.\n" : " 0. -2.0E4 0.\n");
      prev = end;
    }
  };
  for (int k = 1; k <= storeys; ++k) {
    for (int j = 0; j <= by; ++j)
      for (int i = 0; i <= bx; ++i) member(joint(i, j, k - 1), joint(i, j, k), towardsX, false);
    for (int j = 0; j <= by; ++j)
      for (int i = 0; i <= bx; ++i) {
        if (i < bx) member(joint(i, j, k), joint(i + 1, j, k), upwards, true);
        if (space && j < by) member(joint(i, j, k), joint(i, j + 1, k), upwards, true);
      }
    loads << "NODELOAD " << joint(0, 0, k) << (space ? " 6.0E4 6.0E4 0. 0. 0. 0. 0.\n" : " 6.0E4 0. 0.\n");
  }
  std::ostringstream s;
  s << "Frame.\n\nNNODE " << xyz.size() << "\nNDIM " << ndim << "\nNDOFMAX " << ndof << "\n";
  for (std::size_t i = 0; i < xyz.size(); ++i) s << "FROM " << i + 1 << " TO " << i + 1 << " STEP 1 NDOF " << nd[i] << "\n";
  s << "END_NDOF\nNCORES " << threads << "\nSTATIC PURE_NR\nNLOAD 1\nNO_OBLIQUE\nNOCOMEBACK\nNORENUM\nNMAT 1\n"
    << "ELEMENTS\nBEAM " << beams.size() << " 1\nNG 2\nNFIBER " << (space ? 20 : 18) << "\nEND_ELEM\nNODES\n";
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    s << "NODE " << i + 1 << ' ' << xyz[i][0] << ' ' << xyz[i][1];
    if (space) s << ' ' << xyz[i][2];
    s << "\n";
  }
  s << "FIXATIONS\n";
  for (int j = 0; j <= by; ++j)
    for (int i = 0; i <= bx; ++i) {
      s << "BLOCK " << joint(i, j, 0);
      for (int d = 0; d < ndof; ++d) s << " F0";
      s << "\n";
    }
  s << "END_FIX\nNODOFBEAM\nF.tem\nTRANSLATE 1 1\nEND_TRANS\n";
  for (std::size_t e = 0; e < beams.size(); ++e) {
    s << "ELEM " << e + 1 << ' ' << beams[e][0] << ' ' << beams[e][1] << ' ' << beams[e][2];
    if (space) s << ' ' << beams[e][3];
    s << " 1\n";
  }
  s << "PRECISION 1.0E-6\nLOADS\nFUNCTION F1PS\n" << loads.str()
    << "END_LOAD\nMATERIALS\nSTEELEC3\n 2.1E11 0.3 355.E6 1200. 0.\nTIME\n 0.5 1.\nEND_TIME\nLARGEDISPL\nNOEPSTH\n"
       "OUTPUT\nTIMEPRINT\n 0.5 1.\nEND_TIMEPR\nPRINTREACT\n";
  return s.str();
}

}  // namespace

TEST(FrameThreads, SameListingForOneAndSixteenThreads) {
  struct Case {
    const char* name;
    int bx, by, storeys;
  } cases[] = {{"plane frame, 288 beams", 4, 0, 8}, {"space frame, 168 beams", 2, 2, 2}};
  for (const Case& c : cases) {
    std::string outs[2];
    for (int t = 0; t < 2; ++t) {
      ScratchDir dir;
      dir.write("F.tem", iSectionFibres(c.by > 0));
      dir.write("F.IN", frame(c.bx, c.by, c.storeys, t ? 16 : 1));
      const RunResult r = runTorva(dir, {"F"});
      ASSERT_EQ(r.status, 0) << c.name << "\n" << r.console;
      outs[t] = listingBody(r.listing);
    }
    EXPECT_EQ(outs[0], outs[1]) << c.name;
    EXPECT_NE(outs[0].find(" TOTAL DISPLACEMENTS."), std::string::npos) << c.name;
    EXPECT_NE(outs[0].find("REACTIONS"), std::string::npos) << c.name;
  }
}
