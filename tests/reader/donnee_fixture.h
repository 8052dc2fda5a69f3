// Runs the body reader on a data-file body in a scratch directory: the model's
// dimensions are set in the global parameter record as the header would set
// them, the work vectors are cut, the driver's run arrays allocated, and
// DONNEE reads the body with the listing on a fresh file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/calcul.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/workvec.h"
#include "reader/donnee.h"
#include "blockfixture.h"

namespace torva::testing_body {

using testing_blocks::lines;

// The body of a small cold frame that reads to its end: three nodes on a
// line, the first one fixed, no load, one bilinear steel, one time step.
inline const std::string COLD_FRAME_BODY = R"(NODES
NODE 1 0.0 0.0
NODE 2 1.0 0.0
NODE 3 2.0 0.0
FIXATIONS
BLOCK 1 F0 F0 F0
END_FIX
PRECISION 1.0E-4
LOADS
END_LOAD
MATERIALS
BILIN
 2.1E11 0.3 355.E6 0.
TIME
 1. 1.
END_TIME
NOEPSTH
OUTPUT
TIMEPRINT
 1. 1.
END_TIMEPR
PRINTDEPL
)";

class BodyFixture : public testing_blocks::BlockFixture {
 protected:
  RunArrays R;
  std::vector<int32_t> nddl;  // degrees of freedom of every node

  WorkVectors& W() {
    WorkVectors& w = workVectors();
    if (w.RVECT.empty()) w.allocate();
    return w;
  }

  // A 2D thermal section: TEMPERAT with MAKE.TEM, one degree of freedom a node.
  void thermalSection(int nnode, int nmat) {
    GlobPar& G = GLOBPAR;
    G.TEMPERAT = true;
    G.MAKETEM = true;
    G.NGEOBEAM = 1;
    G.NDIM = 2;
    G.NNODE = nnode;
    G.NDOFMAX = 1;
    G.NMAT = nmat;
    G.NTEMPUSERMAX = 20;
    nddl.assign(nnode, 1);
  }
  // A 2D frame for a cold static run: three degrees of freedom a node.
  void coldStaticFrame(int nnode, int nmat, int noblique = 0) {
    GlobPar& G = GLOBPAR;
    G.STATIC = true;
    G.STATICCOLD = true;
    G.PURE_NR = true;
    G.NDIM = 2;
    G.NNODE = nnode;
    G.NDOFMAX = 3;
    G.NMAT = nmat;
    G.NOBLIQUE = noblique;
    G.NTEMPUSERMAX = 20;
    nddl.assign(nnode, 3);
  }

  // Reads `body` with DONNEE; the listing is returned by listing().
  void read(const std::string& body) {
    GlobPar& G = GLOBPAR;
    G.NDDLTOT = 0;
    for (int n : nddl) G.NDDLTOT += n;
    WorkVectors& w = W();
    partitionWorkVectors(w);  // before the listing is open: its report stays out
    for (std::size_t i = 0; i < nddl.size(); ++i) w.NDDL(long(i) + 1) = nddl[i];
    openData(body);
    CalculInput IN;
    IN.RENFILE = "T.REN";
    R = RunArrays{};
    allocateRunArrays(w, IN, R);
    DONNEE(w, R);
  }
  // As read, for a body that must end the run: returns the listing.
  std::string readFatal(const std::string& body) {
    return fatalListing([&] { read(body); });
  }

  int32_t neqdof(int d, int n) { return W().NEQDOF(long(d) + long(GLOBPAR.NDOFMAX) * (n - 1)); }
  double prop(int slot, int m) { return W().PROP(long(slot) + 17L * (m - 1)); }
};

}  // namespace torva::testing_body
