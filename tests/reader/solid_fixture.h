// A small stage for the solid block: the data file on unit 1, the listing on
// unit 2, the section file on unit 5, and the model's blocks as the work
// vectors and the driver would hand them over.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../common/scratch.h"
#include "frame/arrays.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/elmsolid.h"

namespace torva::solidblk_testing {

struct SolidStage {
  // The stage's own scratch directory, the working directory while it lives.
  testkit::ScratchDir scratch;
  const std::filesystem::path dir = scratch.path();
  std::vector<int32_t> IWORK, NODSOLID, MATSOLID, IFRONT, ISYMAXES, IVOIDFACE, NFACEVOID,
      ISYMVOID, NSYMVOID, IFLUX;
  std::vector<double> EPSRSOLID, SECTBEAM;
  std::vector<std::string> FCTFRONT, FCTFLUX;
  int32_t NSECTFILE = 0;
  int32_t NSYMAXES = 0;
  double WIDTH = -1.0;
  std::string BLANK10 = std::string(10, ' ');

  // Sets the dimensions of a model; the caller sets the analysis flags after.
  explicit SolidStage(const std::string& name) : scratch("solid_" + name) { initGlobPar(); }

  static void dims(int ndim, int nnode, int nsolid, int nmat, int nvoid = 0, int frtiervoid = 0) {
    GLOBPAR.NDIM = ndim;
    GLOBPAR.NNODE = nnode;
    GLOBPAR.NSOLID = nsolid;
    GLOBPAR.NMAT = nmat;
    GLOBPAR.MAXNODSOLID = ndim == 2 ? 4 : 8;
    GLOBPAR.NFACESOLID = ndim == 2 ? 4 : 6;
    GLOBPAR.NVOID = nvoid;
    GLOBPAR.FRTIERVOID = frtiervoid;
    GLOBPAR.NGEOBEAM = 1;
  }

  std::filesystem::path file(const std::string& n) const { return dir / n; }

  void writeFile(const std::string& n, const std::string& text) const { scratch.write(n, text); }

  // Opens the data file with `body`, the listing and, when asked, unit 5.
  void open(const std::string& body, bool unit5 = false) {
    writeFile("T.IN", body);
    setDataFile("T.IN");
    ASSERT_TRUE(UNITS.openInput(UNIT_DATA, file("T.IN").string()));
    ASSERT_TRUE(UNITS.openOutput(UNIT_LISTING, file("T.OUT").string()));
    if (unit5) {
      ASSERT_TRUE(UNITS.openOutput(UNIT_TEMP_OUT, file("T.TEM").string()));
    }
    const auto& G = GLOBPAR;
    IWORK.assign(128, 0);
    NODSOLID.assign(static_cast<std::size_t>(G.MAXNODSOLID * G.NSOLID), 0);
    MATSOLID.assign(static_cast<std::size_t>(G.NSOLID), 0);
    EPSRSOLID.assign(static_cast<std::size_t>(G.NSOLID), 0.0);
    IFRONT.assign(G.TEMPERAT ? static_cast<std::size_t>(G.NFACESOLID * G.NSOLID) : 0, 0);
    IFLUX.assign(static_cast<std::size_t>(G.NFACESOLID * G.NSOLID), 0);
    ISYMAXES.assign(200, 0);
    IVOIDFACE.assign(static_cast<std::size_t>(4 * G.FRTIERVOID * G.NVOID), 0);
    NFACEVOID.assign(static_cast<std::size_t>(G.NVOID), 0);
    ISYMVOID.assign(static_cast<std::size_t>(12 * G.NVOID), 0);
    NSYMVOID.assign(static_cast<std::size_t>(G.NVOID), 0);
    SECTBEAM.assign(6, 0.0);
    FCTFRONT.assign(G.TEMPERAT ? 100 : 0, BLANK10);
    FCTFLUX.assign(100, BLANK10);
  }

  template <class T>
  static Vec1<T> v(std::vector<T>& x) { return Vec1<T>(x.data(), static_cast<long>(x.size())); }

  void run() {
    ELMSOLID(NSECTFILE, v(IWORK), v(NODSOLID), v(MATSOLID), v(EPSRSOLID), FCTFRONT, v(IFRONT),
             v(ISYMAXES), NSYMAXES, v(SECTBEAM), v(IVOIDFACE), v(NFACEVOID), v(ISYMVOID),
             v(NSYMVOID), FCTFLUX, IFLUX, WIDTH, BLANK10);
  }

  // Runs the block and expects a fatal end; returns the listing.
  std::string runFatal() {
    EXPECT_THROW(run(), FatalError);
    UNITS.out(UNIT_LISTING).flush();
    return listing();
  }

  std::string listing() {
    if (UNITS.isOpen(UNIT_LISTING)) UNITS.out(UNIT_LISTING).flush();
    return testkit::readFile(file("T.OUT"));
  }
  std::string tem() {
    if (UNITS.isOpen(UNIT_TEMP_OUT)) UNITS.out(UNIT_TEMP_OUT).flush();
    return testkit::readFile(file("T.TEM"));
  }

  int32_t nod(int i, int e) const {
    return NODSOLID[static_cast<std::size_t>((i - 1) + GLOBPAR.MAXNODSOLID * (e - 1))];
  }
  int32_t front(int i, int e) const {
    return IFRONT[static_cast<std::size_t>((i - 1) + GLOBPAR.NFACESOLID * (e - 1))];
  }
  int32_t flux(int i, int e) const {
    return IFLUX[static_cast<std::size_t>((i - 1) + GLOBPAR.NFACESOLID * (e - 1))];
  }
  int32_t voidface(int k, int j, int vv) const {
    return IVOIDFACE[static_cast<std::size_t>((k - 1) + 4 * ((j - 1) + GLOBPAR.FRTIERVOID * (vv - 1)))];
  }
  int32_t symvoid(int k, int j, int vv) const {
    return ISYMVOID[static_cast<std::size_t>((k - 1) + 3 * ((j - 1) + 4 * (vv - 1)))];
  }
};

}  // namespace torva::solidblk_testing
