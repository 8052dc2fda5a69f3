/*
 * Reads a complete model by calling the specialised readers in a fixed order and handing each the
 * tables it fills or needs. Nodes, supports and elements come first; the equations are then
 * profiled, renumbered if asked for, and profiled again. Inclined supports and loads follow
 * because they work with final equation numbers, and the steps that need material properties wait
 * until the materials are read. W and R own the storage, while the views made here take their
 * dimensions from GLOBPAR, so both must be ready before DONNEE is called.
 */
#include "reader/donnee.h"

#include <cmath>
#include <string>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/renum.h"
#include "frame/skyline.h"
#include "reader/checks.h"
#include "reader/elmbeam.h"
#include "reader/elmshell.h"
#include "reader/elmsoil.h"
#include "reader/elmsolid.h"
#include "reader/elmtruss.h"
#include "reader/fixations.h"
#include "reader/materials.h"
#include "reader/outputopts.h"
#include "reader/readload.h"
#include "reader/readnode.h"
#include "reader/resistress.h"
#include "reader/renumfile.h"
#include "thermal/edgeangles.h"
#include "thermal/propvoid.h"

namespace torva {

// The tables are views, not copies: they stay valid only while the vectors in W and R keep their
// storage, and they take the counts GLOBPAR holds at the time of the call.
ElementTables elementTables(const WorkVectors& W, const RunArrays& R) {
  const GlobPar& G = GLOBPAR;
  ElementTables el;
  el.NODESOFTRUSS = Mat2<const int32_t>(W.NODESOFTRUSS.data(), 2, G.NTRUSS);
  el.NODESOFBEAM = Mat2<const int32_t>(W.NODESOFBEAM.data(), G.NNODBEAM, G.NBEAM);
  el.NODSHELL = Mat2<const int32_t>(R.NODSHELL.data(), G.NNODESHELL, G.NSHELL);
  el.NODSOLID = Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID);
  el.NODSOIL = Mat2<const int32_t>(R.NODSOIL.data(), 1, G.NSOIL);
  return el;
}

Numbering modelNumbering(const WorkVectors& W, const RunArrays& R) {
  const GlobPar& G = GLOBPAR;
  Numbering num;
  // A view of W's own numbers, so values changed in place later show through it. IDOFACT, by
  // contrast, has the same fixed dimensions for every model.
  num.NEQDOF = Mat2<const int32_t>(W.NEQDOF.data(), G.NDOFMAX, G.NNODE);
  num.NDDL = W.NDDL;
  num.IDOFACT = Mat3<const int32_t>(R.IDOFACT.data(), 8, 7, 5);
  num.NEQ = R.NEQ;
  return num;
}

namespace {

// With both flags off, inclined supports, loads and residual stresses are skipped.
bool structuralRun() { return GLOBPAR.STATIC || GLOBPAR.DYNAMIC; }

// Skyline profile of the current numbering into MDIAG, MTOP and LSKY.
void profile(WorkVectors& W, RunArrays& R) {
  // The second call in DONNEE replaces the results of the first, so MDIAG, MTOP and LSKY end up
  // matching the final numbering.
  SKYLINE(elementTables(W, R), modelNumbering(W, R), W.MDIAG, W.MTOP, R.LSKY);
}

// The inclined supports of a structural run.
void readInclinedSupports(WorkVectors& W, RunArrays& R) {
  const GlobPar& G = GLOBPAR;
  RecordReader& in = UNITS.in(UNIT_DATA);
  const int ndim = G.NDIM;
  Mat2<int32_t> NEQDOF(W.NEQDOF.data(), G.NDOFMAX, G.NNODE);
  Mat2<double> COORD(R.COORD.data(), ndim, G.NNODE);
  Mat2<int32_t> NEQOBL(W.NEQOBL.data(), ndim, G.NOBLIQUE);
  Mat2<double> VECOBL(R.VECOBL.data(), ndim, G.NOBLIQUE);

  listingLines({"", " INCLINED SUPPORTS.", " ------------------", "",
                " We are sorry, but the hereafter DOF's are after renumbering of the equations.",
                " Consult filename.REN for more information.", ""});
  listingLine(ndim == 2 ? " node DOF1 DOF2    Fact1     Fact2"
                        : " node DOF1 DOF2 DOF3    Fact1     Fact2     Fact3");
  const std::string head = " ERROR in subr. \"DONNEE\".";
  int count = 0;
  std::string word;
  for (;;) {
    word = in.readWord("INCLIN or END_INCLIN");
    if (!isKey(word, "INCLIN")) break;
    // The keyword was read only to recognise the command. Stepping back lets readItems take the
    // whole record, keyword included, which is why the node numbers start at it[1].
    in.backspace();
    const auto it = in.readItems(ndim + 1, "INCLIN and its node numbers");
    ++count;
    // Tested before anything is stored, since the tables have NOBLIQUE columns: with NOBLIQUE = 2
    // a third record ends the run here.
    if (count > G.NOBLIQUE) fatal({head, " Too many inclined supports. change NOBLIQUE."});
    int32_t nodes[3] = {0, 0, 0};
    for (int k = 0; k < ndim; ++k) {
      nodes[k] = in.toInt(it[1 + k], "INCLIN node number");
      // Has to come before the node number is used as an index into NDDL, NEQDOF and COORD.
      checkIndex("DONNEE", "INCLIN", nodes[k], 1, G.NNODE);
    }
    const int32_t a = nodes[0];
    // The support holds the translations of its node: a node without them
    // (the middle node of a beam) has no equation to hold.
    if (W.NDDL(a) < ndim)
      fatal({head,
             "   In the INCLIN command, record " + std::to_string(in.lastRecordNumber()) +
                 " of the data file " + in.name() + ",",
             "   the node" + fmtI(a, 6) + " has" + fmtI(W.NDDL(a), 2) +
                 " D.o.F., fewer than its" + fmtI(ndim, 2) + " translations."});
    // These numbers are copied, not looked up later, so they must be the final ones; taken before
    // the renumbering they would point to other equations.
    for (int d = 1; d <= ndim; ++d) NEQOBL(d, count) = NEQDOF(d, a);
    if (ndim == 2) {
      // In 2D the second node gives a direction, and the stored unit vector is that direction
      // turned by +90 degrees. With node a at (3, 4) and the other at the origin, dx = 3, dy = 4
      // and L = 5 give (-0.8, 0.6).
      const double dx = COORD(1, a) - COORD(1, nodes[1]);
      const double dy = COORD(2, a) - COORD(2, nodes[1]);
      const double L = std::sqrt(dy * dy + dx * dx);
      if (!(L > 0.0))
        fatal({head, "   The nodes of the INCLIN command give no direction (equal points)."});
      // (+ 0.0 keeps a zero component from printing as -0.0000)
      VECOBL(1, count) = -dy / L + 0.0;
      VECOBL(2, count) = dx / L + 0.0;
    } else {
      double u[3], v[3];
      for (int c = 0; c < 3; ++c) {
        u[c] = COORD(c + 1, a) - COORD(c + 1, nodes[1]);
        v[c] = COORD(c + 1, a) - COORD(c + 1, nodes[2]);
      }
      // In 3D u x v is normal to the plane of the three nodes: u = (1,0,0) and v = (0,1,0) give
      // (0,0,1). Exchanging the last two nodes on the record reverses its sign.
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      const double L = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
      // Written as a negation so that a NaN is refused as well as a zero length.
      if (!(L > 0.0))
        fatal({head, "   The nodes of the INCLIN command give no plane (collinear points)."});
      for (int c = 0; c < 3; ++c) VECOBL(c + 1, count) = w[c] / L + 0.0;
    }
    std::string line = fmtI(a, 5);
    for (int d = 1; d <= ndim; ++d) line += fmtI(NEQOBL(d, count), 5);
    for (int d = 1; d <= ndim; ++d) line += fmtF(VECOBL(d, count), 10, 4);
    listingLine(line);
  }
  // Any word other than INCLIN leaves the loop, so a misspelt keyword or a missing end command is
  // caught here.
  if (!isKey(word, "END_INCLIN"))
    fatal({head, " No 'INCLIN' neither 'END_INCLIN' command encountered."});
  // Too many records already ended the run inside the loop, so this catches too few. Past this
  // line each column of NEQOBL and VECOBL has been filled.
  if (count != G.NOBLIQUE) fatal({head, " nappuis.lt.NOBLIQUE"});
}

}  // namespace

void DONNEE(WorkVectors& W, RunArrays& R) {
  GlobPar& G = GLOBPAR;
  // These two views are used down to the loads, so the vectors behind them must not be reallocated
  // in between.
  Mat2<double> COORD(R.COORD.data(), G.NDIM, G.NNODE);
  Mat2<int32_t> NEQDOF(W.NEQDOF.data(), G.NDOFMAX, G.NNODE);

  // 1-2. Nodes, then supports and the numbering of the equations.
  READNODE(UNIT_DATA, COORD, W.SECTBEAM);
  FIXATIONS(UNIT_DATA, NEQDOF, R.FCTFIX, COORD, R.NEQ, R.NIMP, W.NDDL);

  // 3. Element blocks; every reader returns at once without elements of its
  // family. The section and group temperature files take the units 15 + k in
  // this order of reading.
  [[maybe_unused]] int32_t NSECTFILE = 0;
  {
    const long nf = G.NFIBER, ng = G.NGEOBEAM, nb = G.NBEAM;
    BeamBlockArrays a;
    a.NFIBERBEAM = W.NFIBERBEAM;
    a.TIMBEAM = Mat2<double>(W.TIMBEAM.data(), 2, ng);
    a.YZFIB = Mat3<double>(W.YZFIB.data(), 2, nf, ng);
    a.AREAFIB = Mat2<double>(W.AREAFIB.data(), nf, ng);
    a.MATFIB = Mat2<int32_t>(W.MATFIB.data(), nf, ng);
    a.RESIFIB = Mat2<double>(W.RESIFIB.data(), nf, ng);
    a.WFIB = Mat3<double>(W.WFIB.data(), 3, nf, ng);
    a.SECTBEAM = Mat2<double>(W.SECTBEAM.data(), 6, ng);
    a.NODESOFBEAM = Mat2<int32_t>(W.NODESOFBEAM.data(), G.NNODBEAM, nb);
    a.TYPEBEAM = W.TYPEBEAM;
    a.BEAMLEN = Mat2<double>(W.BEAMLEN.data(), 2, nb);
    a.AXESBEAM = Mat3<double>(W.AXESBEAM.data(), G.NDIM, G.NDIM, nb);
    a.COORD = COORD;
    a.IELEMFILEBM = Vec1<int32_t>(R.IELEMFILEBM.data(), long(R.IELEMFILEBM.size()));
    a.NDDL = W.NDDL;
    // The same counter goes to the beam, shell, solid and truss readers. Changing the order of
    // these calls would change the unit numbers of the temperature files.
    ELMBEAM(NSECTFILE, a);
  }
  {
    const long ng = G.NGEOSHELL;
    ShellBlockArrays a;
    a.IWORK = W.IWORK;
    a.TYPESHELL = Vec1<int32_t>(R.TYPESHELL.data(), long(R.TYPESHELL.size()));
    a.NODSHELL = Mat2<int32_t>(R.NODSHELL.data(), G.NNODESHELL, G.NSHELL);
    a.TEMPSHELL = Mat3<double>(R.TEMPSHELL.data(), G.numbermaxofposition, 5, ng);
    // GEOSHELL and MATSHELL have the geometry group as their first index, while TEMPSHELL has it
    // last. With NREBARMAX = 2 they get 1 + 3 x 2 = 7 and 2 + 2 = 4 columns. The L suffixes make
    // the sums long.
    a.GEOSHELL = Mat2<double>(R.GEOSHELL.data(), ng, 1 + 3L * G.NREBARMAX);
    a.MATSHELL = Mat2<int32_t>(R.MATSHELL.data(), ng, 2L + G.NREBARMAX);
    a.numberofposition = Vec1<int32_t>(R.numberofposition.data(), long(R.numberofposition.size()));
    a.TEMPSHELLKIND = Vec1<std::string>(R.TEMPSHELLKIND.data(), long(R.TEMPSHELLKIND.size()));
    a.NDDL = W.NDDL;
    a.COORD = COORD;
    ELMSHELL(NSECTFILE, a, R.BLANK10);
  }
  ELMSOLID(NSECTFILE, W.IWORK, W.NODSOLID, W.MATSOLID, W.EPSRSOLID, R.FCTFRONT, W.IFRONT,
           W.ISYMAXES, R.NSYMAXES, W.SECTBEAM, W.IVOIDFACE, W.NFACEVOID, W.ISYMVOID, W.NSYMVOID,
           R.FCTFLUX, R.IFLUX, R.WIDTH, R.BLANK10, W.NDDL, COORD);
  // A model without solids has nothing to assemble and ends without a
  // factorisation; with solids, each free equation needs one.
  if ((G.TEMPERAT || G.TORSION) && G.NSOLID > 0)
    checkSolidsReachFreeEquations(Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID), NEQDOF,
                                  W.NDDL, R.NEQ);

  // 4. Free edges of the section for the outside radiant intensities.
  if (G.MAKETEMCD && G.NDIM == 2) {
    // Placed after ELMSOLID because it works from the nodes of the solids. ANGEDGE has 2 x 4
    // entries for each solid.
    EDGEANGLES(Mat2<const int32_t>(W.NODSOLID.data(), G.MAXNODSOLID, G.NSOLID),
               Mat2<const double>(R.COORD.data(), G.NDIM, G.NNODE),
               Mat3<double>(R.ANGEDGE.data(), 2, 4, G.NSOLID));
  }

  // 5. Trusses, then soil springs.
  {
    TrussBlockArrays a;
    a.PROPTRUSS = Mat2<double>(W.PROPTRUSS.data(), 2, G.NGEOTRUSS);
    a.NODESOFTRUSS = Mat2<int32_t>(W.NODESOFTRUSS.data(), 2, G.NTRUSS);
    a.COORD = COORD;
    a.DIRTRUSS = Mat2<double>(W.DIRTRUSS.data(), G.NDIM, G.NTRUSS);
    a.IGEOTRUSS = W.IGEOTRUSS;
    a.IMATTRUSS = W.IMATTRUSS;
    a.TRUSSLEN = Mat2<double>(W.TRUSSLEN.data(), 2, G.NTRUSS);
    a.TIMTRUSS = Mat2<double>(W.TIMTRUSS.data(), 2, G.NGEOTRUSS);
    a.NDDL = W.NDDL;
    ELMTRUSS(NSECTFILE, a, R.BLANK10);
  }
  if (G.NSOIL != 0) {
    ELMSOIL(Vec1<int32_t>(R.NODSOIL.data(), G.NSOIL),
            Mat2<double>(R.PROPSOIL.data(), 6, G.NSOIL),
            Mat3<double>(R.AXESSOIL.data(), G.NDIM, G.NDIM, G.NSOIL), W.NDDL);
  }

  // 6. Profile of the numbering as read.
  profile(W, R);
  // Printed now because LSKY is overwritten by the later profile; this is the length before any
  // renumbering.
  listingLines({"", " WITH THE NODE NUMBERS AS DEFINED IN THE INPUT DATA,",
                "   THE LENGTH OF THE SKYLINE VECTOR       IS" + fmtI(R.LSKY, 10),
                " -------------------------------------------------"});

  // 7. Renumbering.
  bool renumber = G.RENUMGEO || G.RENUMPERM;
  // A renumbering asked for in the data goes first: the file is read only when neither RENUMGEO
  // nor RENUMPERM is set.
  if (!renumber && G.READRENUM) {
    consoleLine(freeLine("READRENUM BEGINS..."));
    if (READRENUM(R.RENFILE, NEQDOF, W.NDDL, R.NEQ, R.NIMP)) {
      consoleLine(freeLine("UNIT 4 HAS BEEN CLOSED."));
    } else {
      // A missing file, or one that does not fit this model, is replaced by
      // a geometric renumbering from every start node.
      listingLine(freeLine("ERROR IN THE OPENING OF FILENAME.REN."));
      // The choice is stored in GLOBPAR because GEORENUM is given no mode among its arguments. The
      // local flag then sends control into the block below, as if the data had asked for it.
      G.RENUMGEO = true;
      G.RENUMPERM = false;
      G.nnodepart = 0;
      renumber = true;
    }
  }
  if (renumber) {
    GEORENUM(R.NEQ, R.LSKY, NEQDOF, COORD, R.RENFILE, elementTables(W, R), W.NDDL, modelNumbering(W, R).IDOFACT,
             W.MDIAG, W.MTOP);
    // Comes after GEORENUM so that the file holds the new numbers. When READRENUM succeeds this
    // block is skipped and the file is not written again.
    writeRenFile(R.RENFILE, NEQDOF, W.NDDL, 5);
  }

  // 8. Profile of the final numbering.
  profile(W, R);

  // 9. Inclined supports.
  if (structuralRun() && G.NOBLIQUE != 0) readInclinedSupports(W, R);

  // 10. Precision.
  readPrecision();

  // 11. Loads.
  if (structuralRun()) {
    LoadBlockArrays a;
    a.FCTLOAD = std::span<std::string>(R.FCTLOAD);
    a.NDDL = W.NDDL;
    a.NEQDOF = NEQDOF;
    // VLOAD has a row for each load and is filled by equation number, so reading loads before the
    // renumbering would put them in the wrong columns.
    a.VLOAD = Mat2<double>(W.VLOAD.data(), G.NLOAD, G.NDDLTOT);
    a.BEAMLEN = Mat2<const double>(W.BEAMLEN.data(), 2, G.NBEAM);
    a.NODESOFBEAM = Mat2<const int32_t>(W.NODESOFBEAM.data(), G.NNODBEAM, G.NBEAM);
    a.AXESBEAM = Mat3<const double>(W.AXESBEAM.data(), G.NDIM, G.NDIM, G.NBEAM);
    a.NODSHELL = Mat2<const int32_t>(R.NODSHELL.data(), G.NNODESHELL, G.NSHELL);
    a.COORD = COORD;
    a.VMASS = Vec1<double>(R.VMASS.data(), long(R.VMASS.size()));
    a.FCTHYDRO = std::span<std::string>(R.FCTHYDRO);
    a.SPECWEIGHT = Vec1<double>(R.SPECWEIGHT.data(), long(R.SPECWEIGHT.size()));
    a.IHYDROBM = Mat2<int32_t>(R.IHYDROBM.data(), G.NBEAM, G.NHYDROST);
    READLOAD(a);
  }

  // 12. Materials, then the shell materials.
  Mat2<double> PROP(W.PROP.data(), G.NPROPMAT, G.NMAT);
  // One list serves both calls: readMaterials receives it by pointer, and checkUniaxialMaterials
  // takes it afterwards.
  std::vector<std::size_t> nameRecords;
  readMaterials(R.MATNAME, PROP, R.USERSTEEL, R.NTUSERSTEEL, &nameRecords);
  // The element readers stored material numbers before any material was known, so their match with
  // the material names can first be checked here.
  checkShellMaterials(R.MATNAME, R.MATSHELL);
  {
    UniaxialPoints p;
    p.IMATTRUSS = W.IMATTRUSS;
    p.NFIBERBEAM = W.NFIBERBEAM;
    p.MATFIB = Mat2<const int32_t>(W.MATFIB.data(), G.NFIBER, G.NGEOBEAM);
    p.MATSHELL = Mat2<const int32_t>(R.MATSHELL.data(), G.NGEOSHELL, 2L + G.NREBARMAX);
    checkUniaxialMaterials(R.MATNAME, p, nameRecords);
  }

  // 13. Cavities of a thermal section.
  if (G.TEMPERAT) {
    // Needs the properties in PROP as well as the solids and their void faces, so it can run
    // neither before the materials nor before ELMSOLID.
    PROPVOID(R.COORD, R.VOIDSEG, W.IVOIDFACE, W.NODSOLID, W.PROP, W.MATSOLID, R.VIEWFVOID,
             W.NFACEVOID, W.IWORK, W.NEQDOF, W.ISYMVOID, W.NSYMVOID, R.MATNAME, R.NCORES);
  }

  // 14. Residual stresses turned into initial strains.
  if (structuralRun()) {
    // Turning stresses into strains takes material properties, so this has to follow
    // readMaterials. EPSRESFIB has the shape of RESIFIB, one entry for each fibre of each geometry
    // group.
    ResidualStressArrays a;
    a.NFIBERBEAM = W.NFIBERBEAM;
    a.MATFIB = Mat2<const int32_t>(W.MATFIB.data(), G.NFIBER, G.NGEOBEAM);
    a.RESIFIB = Mat2<double>(W.RESIFIB.data(), G.NFIBER, G.NGEOBEAM);
    a.EPSRESFIB = Mat2<double>(R.EPSRESFIB.data(), G.NFIBER, G.NGEOBEAM);
    a.PROPTRUSS = Mat2<double>(W.PROPTRUSS.data(), 2, G.NGEOTRUSS);
    a.IMATTRUSS = W.IMATTRUSS;
    a.TYPESHELL = Vec1<const int32_t>(R.TYPESHELL.data(), long(R.TYPESHELL.size()));
    a.MATSHELL = Mat2<const int32_t>(R.MATSHELL.data(), G.NGEOSHELL, 2L + G.NREBARMAX);
    // The number of columns follows from the length of the vector: 27 values give 3 columns of 9,
    // and an empty vector gives none.
    a.RESISHELL = Mat2<double>(R.RESISHELL.data(), 9, long(R.RESISHELL.size() / 9));
    a.MATNAME = std::span<const std::string>(R.MATNAME);
    a.PROP = PROP;
    RESISTRESS(a, R.LRESISHELL);
  }

  // 15. Time steps, thermal strains, output.
  if (structuralRun() || G.TEMPERAT) readTimeSteps(W.DTSTEP, W.TEND, R.DTMAX);
  // A run with TEMPERAT alone has read its time steps but skips this choice; readOutput is called
  // for every kind of run.
  if (structuralRun()) readThermalStrainChoice();
  readOutput(R);

  // 16.
  consoleLine(freeLine("TORVA has finished subroutine DONNEE"));
}

}  // namespace torva
