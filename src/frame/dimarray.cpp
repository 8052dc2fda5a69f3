/*
 * Reads the leading part of the run's data file, from the node count to the element families, and
 * stores the sizes and switches in GLOBPAR, echoing them to the listing. DIMARRAY drives it in a
 * fixed order: dofBlock needs NNODE and NDOFMAX, and familyBlock needs NDIM and the analysis kind.
 * All of them read through one shared reader, so a word is often read to see what comes next and
 * its record then put back with backspace. Bad input ends in fatal. The last two functions work
 * apart from this, on a reader handed to them, to compare a restart's source file with the
 * listing.
 */
#include "frame/dimarray.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "frame/globpar.h"
#include "frame/initgauss.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "frame/threads.h"

namespace torva {

namespace {

// Held as a std::string so that DQ + "NMAT" + DQ joins text; two plain literals cannot be added in
// C++.
const std::string DQ = "\"";
// The last line of a message on the data file names the run's data file.
std::string modifyLine() { return " PLEASE MODIFY THE FILE " + dataFileName(); }
const std::string MOFIFY = " PLEASE MOFIFY THE .IN FILE.";
const std::string FROM_SUBR = " ERROR from subr. DIMARRAY.";
const std::string IN_SUBR = " ERROR in subr. DIMARRAY.";

// Returns a reference, so each helper advances and backs up the same position in the data file.
// Keeping a copy here would make a backspace go unseen by the next read.
RecordReader& data() { return UNITS.in(UNIT_DATA); }

// [k blanks, quoted word] and [k blanks, word] of the messages.
std::string quoted(int k, const std::string& word) { return blanks(k) + DQ + pad10(word) + DQ; }
std::string plain(int k, const std::string& word) { return blanks(k) + pad10(word); }

// A word read: first item of the next record that holds one, 10 characters.
std::string readWord(std::string_view expected) { return data().readWord(expected); }

// A line read of a word and whole numbers.
struct WordInts {
  // Padded to 10 characters. The helper does not check it, so a caller that needs a given command
  // must test it with isKey before using the numbers.
  std::string word;
  // The numbers in file order, so n[0] is the first one after the word: "BEAM 12 2" gives n = {12,
  // 2}.
  std::vector<int> n;
};
WordInts lineInts(int count, std::string_view expected) {
  RecordReader& r = data();
  // The word counts as one item, hence 1 + count; the numbers then sit at items 1 to count. The
  // caller's expected text is passed on to both the read and each conversion.
  auto items = r.readItems(1 + count, expected);
  WordInts w{pad10(items[0]), {}};
  for (int i = 1; i <= count; ++i) w.n.push_back(r.toInt(items[static_cast<std::size_t>(i)], expected));
  return w;
}
// A line read of a word and one real.
std::pair<std::string, double> lineReal(std::string_view expected) {
  // The real counterpart of lineInts, with the word again left for the caller to check. It serves
  // COMEBACK, FIRSTTIME, TETA and TINITIAL.
  RecordReader& r = data();
  auto items = r.readItems(2, expected);
  return {pad10(items[0]), r.toReal(items[1], expected)};
}

// A value the rest of the program would use to index its arrays, outside the
// range it can take.
[[noreturn]] void badValue(std::string_view command, long long value, std::string_view rule) {
  // Trailing blanks are dropped so that a padded command word does not leave a gap before the
  // comma in the message. The value is printed in 11 columns, which is the width of -2147483648,
  // the longest 32-bit integer.
  std::string cmd(command);
  while (!cmd.empty() && cmd.back() == ' ') cmd.pop_back();
  fatal({FROM_SUBR, "   In command " + cmd + ", the value" + fmtI(value, 11) + " is not allowed.",
         "   " + std::string(rule), modifyLine()});
}

void echo(const std::string& line) { listingLine(line); }

// FROM first TO last STEP step NDOF count: a record whose words are not these
// (NDDL is the word of earlier versions for NDOF) is not a FROM line, whatever
// its numbers would give.
void checkFromWords(const std::vector<std::string>& items) {
  // The error below quotes the reader's last record, so this check has to run straight after the
  // readItems call that delivered the items, before anything else is read.
  const RecordReader& r = data();
  const struct {
    // Zero-based position in the record. In "FROM 1 TO 10 STEP 3 NDOF 6" the words stand at items
    // 0, 2, 4 and 6 and the numbers at 1, 3, 5 and 7.
    std::size_t item;
    const char* word;
    // A second accepted spelling, or null when there is none; the loop tests it for null before
    // comparing.
    const char* alias;
  } WORDS[] = {{2, "TO", nullptr}, {4, "STEP", nullptr}, {6, "NDOF", "NDDL"}};
  for (const auto& w : WORDS) {
    const std::string& found = items[w.item];
    if (isKey(found, w.word) || (w.alias && isKey(found, w.alias))) continue;
    fatal({FROM_SUBR,
           "   In command FROM, the word " + DQ + found + DQ + " stands where " + DQ + w.word + DQ +
               " is expected:",
           "   the record must read FROM first TO last STEP step NDOF count.",
           "   Record " + std::to_string(r.lastRecordNumber()) + " of the file " + r.name() + ": " + DQ +
               r.lastRecord() + DQ,
           modifyLine()});
  }
}

// -------------------------------------------------- degree-of-freedom block

void dofBlock(Vec1<int32_t> NDDL) {
  // Fills NDDL(1..NNODE) from EVERY_NODE, FROM and REPEAT lines until END_NDOF. Later lines
  // overwrite earlier ones, so a general rule can be followed by exceptions. The total is kept up
  // to date by adding differences, which means NDDL must hold zeros on entry unless EVERY_NODE
  // comes first.
  GlobPar& G = GLOBPAR;
  RecordReader& r = data();
  // Kept in 64 bits while the lines are applied and narrowed to 32 bits only when it is stored in
  // NDDLTOT.
  long long nddltot = 0;
  long long ncovered = 0;
  const int nnode = G.NNODE;
  for (;;) {
    const std::string word = readWord("EVERY_NODE, FROM, REPEAT or END_NDOF");
    if (isKey(word, "EVERY_NODE")) {
      // The word alone was read to choose the branch. The record is put back so that the helper
      // can read the same line again, this time with its number. The other branches do likewise.
      r.backspace();
      const auto l = lineInts(1, "EVERY_NODE");
      const int k = l.n[0];
      if (k < 0 || k > G.NDOFMAX)
        badValue("EVERY_NODE", k, "The number of D.o.F. of a node must be between 0 and NDOFMAX.");
      for (int i = 1; i <= nnode; ++i) NDDL(i) = k;
      // Assigned, not added, because each node has just been overwritten. With 100 nodes and k = 3
      // the total is 300; a following "FROM 1 TO 10 STEP 1 NDOF 6" then adds 10 times (6 - 3),
      // giving 330.
      nddltot = static_cast<long long>(nnode) * k;
      // Counts the whole structure as covered, so a single EVERY_NODE line is enough to pass the
      // coverage test after the loop.
      ncovered += nnode;
    } else if (isKey(word, "FROM")) {
      r.backspace();
      auto items = r.readItems(8, "FROM");
      checkFromWords(items);
      const int first = r.toInt(items[1], "FROM");
      const int last = r.toInt(items[3], "FROM");
      const int step = r.toInt(items[5], "FROM");
      const int count = r.toInt(items[7], "FROM");
      if (last > nnode)
        fatal({FROM_SUBR,
               "   In command FROM, the value" + fmtI(last, 5) + " is higher than the number of nodes.",
               modifyLine()});
      // Must come before the node count below, which divides by step.
      if (step <= 0)
        fatal({FROM_SUBR, "   STEP CANNOT BE LESS OR EQUAL THAN 0. STEP =" + fmtI(step, 5), modifyLine()});
      if (count > G.NDOFMAX)
        fatal({IN_SUBR, "   NDDL after FROM =" + fmtI(count, 5), "   .gt. NDDLMAX    =" + fmtI(G.NDOFMAX, 5),
               modifyLine()});
      if (count < 0) badValue("FROM", count, "The number of D.o.F. of a node cannot be negative.");
      // Number of nodes visited, with last included only if a step lands on it. FROM 1 TO 10 STEP
      // 3 gives (10 - 1 + 3) / 3 = 4, nodes 1, 4, 7 and 10; TO 9 gives 3. When last is below first
      // the result is zero or negative and the line changes nothing. The cast keeps the sum in 64
      // bits.
      const long long nodes = (static_cast<long long>(last) - first + step) / step;
      // The lower bound matters only if the range holds a node; the upper bound was tested above
      // through last, which no visited node exceeds.
      if (nodes > 0 && first < 1) badValue("FROM", first, "The first node must be at least 1.");
      for (long long m = 0; m < nodes; ++m) {
        const long i = static_cast<long>(first + m * step);
        // Takes the node's old count out of the total and puts the new one in. It must stand
        // before the assignment, which destroys the old value.
        nddltot += count - NDDL(i);
        NDDL(i) = count;
        ++ncovered;
      }
    } else if (isKey(word, "REPEAT")) {
      r.backspace();
      auto items = r.readItems(8, "REPEAT");
      // Copies the counts of nodes a to b onto the nodes c, 2c, up to d c further on. With a = 1,
      // b = 3, c = 10 and d = 2, nodes 11 to 13 and 21 to 23 receive the counts of nodes 1 to 3.
      // The 64-bit type keeps d * c from overflowing.
      const long long a = r.toInt(items[1], "REPEAT");
      const long long b = r.toInt(items[3], "REPEAT");
      const long long c = r.toInt(items[5], "REPEAT");
      const long long d = r.toInt(items[7], "REPEAT");
      // With no copies asked for, or an empty source range, the line is accepted and has no
      // effect.
      if (d >= 1 && b >= a) {
        // Every node copied from and every node copied to must exist.
        for (long long v : {a, b, a + c, b + c, a + d * c, b + d * c})
          if (v < 1 || v > nnode)
            badValue("REPEAT", v, "Every node named or reached by REPEAT must be between 1 and NNODE.");
        // Only the ends of the first and last copies were tested. That is enough, since i + j c
        // changes linearly and the copies in between lie within those limits, for a negative c as
        // well. Copies are made in order of j, so where a target falls inside the source range,
        // later copies pick up its new count.
        for (long long j = 1; j <= d; ++j)
          for (long long i = a; i <= b; ++i) {
            const long t = static_cast<long>(i + j * c);
            nddltot += NDDL(static_cast<long>(i)) - NDDL(t);
            NDDL(t) = NDDL(static_cast<long>(i));
          }
        // One count for each node written: in the example with 3 source nodes and 2 copies, 6.
        ncovered += d * (b - a + 1);
      }
    } else {
      if (!isKey(word, "END_NDOF") && !isKey(word, "END_NDDL"))
        fatal({IN_SUBR, quoted(2, word) + " command encountered instead of",
               "   " + DQ + "FROM" + DQ + ", " + DQ + "REPEAT" + DQ + ", " + DQ + "EVERY_NODE" + DQ + " or " + DQ +
                   "END_NDOF" + DQ + ".",
               " # of encountered nodes :" + fmtI(ncovered, 5), modifyLine(),
               " (Tip: maybe you forgot to transform the blank line into " + DQ + "END_NDDL" + DQ +
                   " if your file was created for an earlier version of TORVA."});
      break;
    }
  }
  if (ncovered < nnode)
    fatal({FROM_SUBR, "   The structure has " + fmtI(nnode, 5) + " nodes",
           "   and the D.o.F. are defined for only," + fmtI(ncovered, 5) + " of them.",
           "   This is not possible. Check the .IN file.", ""});
  // Stored only after the coverage test has passed, since a node without a definition would make
  // the total meaningless.
  G.NDDLTOT = static_cast<int32_t>(nddltot);

  std::string line;
  for (int i = 1; i <= nnode; ++i) {
    line += fmtI(i, 6) + fmtI(NDDL(i), 2);
    // Ten nodes to a line, each as number and count; the second condition writes out the last,
    // shorter line. With 23 nodes the lines end at 10, 20 and 23.
    if (i % 10 == 0 || i == nnode) {
      echo(line);
      line.clear();
    }
  }
}

// ------------------------------------------------ element-family declarations

void familyBlock() {
  // Reads the materials line, the ELEMENTS heading and then one group of lines per element family
  // until END_ELEM. NDIM must already be known, as it fixes the node counts of beams and solids
  // and decides whether void lines are read.
  GlobPar& G = GLOBPAR;
  RecordReader& r = data();

  echo("     DESCRIPTION OF THE STRUCTURE.");
  echo("     =============================");
  echo("");
  echo(" - THERE ARE" + fmtI(G.NNODE, 6) + " NODES.");
  echo("");

  // Materials: one record of any content may stand before the NMAT line.
  {
    const std::string w = readWord("NMAT");
    // If the first record is already NMAT it is put back; otherwise it stays consumed and the next
    // record must be NMAT. At most one foreign record can therefore be passed over.
    if (isKey(w, "NMAT")) r.backspace();
    const auto l = lineInts(1, "NMAT");
    if (!isKey(l.word, "NMAT"))
      fatal({FROM_SUBR, quoted(1, l.word) + " command encountered instead of " + DQ + "NMAT" + DQ + ".", MOFIFY});
    G.NMAT = l.n[0];
    echo(" - THERE ARE" + fmtI(G.NMAT, 3) + " DIFFERENT MATERIALS.");
    echo("");
    if (G.NMAT < 1)
      fatal({freeLine(" ERROR from subroutine DIMARRAY."), freeLine("   The number of materials must be positive.")},
            Route::ListingOnly);
  }

  {
    const std::string w = readWord("ELEMENTS");
    if (!isKey(w, "ELEMENTS"))
      fatal({FROM_SUBR, quoted(1, w) + " command encountered instead of " + DQ + "ELEMENTS" + DQ + ".", MOFIFY});
  }

  // Families may come in any order, and a family without a line keeps the zero counts set by
  // DIMARRAY. The follow-up lines inside a family, such as NG and NFIBER, have a fixed order
  // because each is read and checked in turn.
  for (;;) {
    const std::string word = readWord("TRUSS, BEAM, SHELL, SOLID, SOIL or END_ELEM");
    if (isKey(word, "TRUSS")) {
      r.backspace();
      const auto l = lineInts(2, "TRUSS");
      const int n = l.n[0], g = l.n[1];
      if (n < 0) badValue("TRUSS", n, "The number of truss elements cannot be negative.");
      // Zero groups are accepted only together with zero elements: "TRUSS 0 0" passes, "TRUSS 5 0"
      // stops the run.
      if (g < 0 || (n > 0 && g < 1))
        badValue("TRUSS", g, "The number of groups must be at least 1 when there are truss elements.");
      G.NTRUSS = n;
      G.NGEOTRUSS = g;
      echo(" - THERE ARE" + fmtI(n, 5) + " TRUSS ELEMENTS.");
      echo("   THEY ARE DIVIDED INTO" + fmtI(g, 3) + " DIFFERENT GROUPS OF GEOMETRICAL PROPERTIES.");
      echo("");
    } else if (isKey(word, "BEAM")) {
      r.backspace();
      const auto l = lineInts(2, "BEAM");
      const int n = l.n[0], g = l.n[1];
      if (n < 0) badValue("BEAM", n, "The number of beam elements cannot be negative.");
      if (g < 0 || (n > 0 && g < 1))
        badValue("BEAM", g, "The number of section types must be at least 1 when there are beam elements.");
      G.NBEAM = n;
      G.NGEOBEAM = g;
      // Four nodes per beam element in three dimensions, three in two.
      G.NNODBEAM = G.NDIM == 3 ? 4 : 3;
      const auto ng = lineInts(1, "NG");
      if (!isKey(ng.word, "NG"))
        fatal({FROM_SUBR, quoted(1, ng.word) + " command encountered instead of " + DQ + "NG" + DQ + ".", MOFIFY});
      G.NGAUSSBEAM = ng.n[0];
      // Together with the next test this admits 2 or 3 points only.
      if (G.NGAUSSBEAM > 3)
        fatal({FROM_SUBR,
               " NGAUSSBEAM =" + fmtI(G.NGAUSSBEAM, 2) + ", and it is not allowed to be greater than 3."});
      if (G.NGAUSSBEAM < 2)
        fatal({std::string(" ERROR N") + DEGREE + "  1 from subr. DIMARRAY.",
               " NGAUSSBEAM =" + fmtI(G.NGAUSSBEAM, 2) + ", and it is not allowed to be lower than 2."});
      const auto nf = lineInts(1, "NFIBER");
      if (!isKey(nf.word, "NFIBER"))
        fatal({FROM_SUBR, quoted(1, nf.word) + " command encountered instead of " + DQ + "NFIBER" + DQ + ".",
               MOFIFY});
      if (nf.n[0] < 0) badValue("NFIBER", nf.n[0], "The number of fibres cannot be negative.");
      G.NFIBER = nf.n[0];
      echo(" - THERE ARE" + fmtI(G.NBEAM, 5) + "  BEAM ELEMENTS.");
      echo("   EACH OF THEM HAS" + fmtI(G.NGAUSSBEAM, 2) + " POINTS OF LONGITUDINAL INTEGRATION");
      echo("   AND" + fmtI(G.NFIBER, 6) + " LONGITUDINAL FIBERS.");
      echo("");
    } else if (isKey(word, "SHELL")) {
      r.backspace();
      const auto l = lineInts(2, "SHELL");
      const int n = l.n[0], g = l.n[1];
      // Stricter than for trusses and beams: zero is refused here, so a structure without shells
      // must leave the SHELL line out.
      if (n < 1 || g < 1)
        fatal({FROM_SUBR, "   You have declared" + fmtI(n, 6) + " shell elements",
               "                 and" + fmtI(g, 6) + " geometrical properties.", "   PLEASE MOFIFY THE .IN FILE."});
      G.NSHELL = n;
      G.NGEOSHELL = g;
      G.NNODESHELL = 4;
      const auto nt = lineInts(1, "NGTHICK");
      if (!isKey(nt.word, "NGTHICK"))
        fatal({FROM_SUBR, quoted(1, nt.word) + " command encountered instead of " + DQ + "NGTHICK" + DQ + ".",
               MOFIFY});
      G.NGTHICK = nt.n[0];
      if (G.NGTHICK > 10)
        fatal({FROM_SUBR, "  NGTHICK =" + fmtI(G.NGTHICK, 4), "  NGTHICK is not allowed to be greater than 10."});
      if (G.NGTHICK < 1) badValue("NGTHICK", G.NGTHICK, "NGTHICK must be at least 1.");
      // Not taken from the data. It is the number of points in each direction of the element's
      // surface, so the listing below reports 2 x 2 = 4 points on the area.
      G.NGAREA = 2;
      auto nr = lineInts(1, "NREBARS");
      // An NGAREA line is accepted and passed over; its number is not used, and the next line must
      // be NREBARS.
      if (isKey(nr.word, "NGAREA")) nr = lineInts(1, "NREBARS");
      if (!isKey(nr.word, "NREBARS"))
        fatal({FROM_SUBR, quoted(1, nr.word) + " command encountered instead of " + DQ + "NREBARS" + DQ + ".",
               MOFIFY});
      if (nr.n[0] < 0) badValue("NREBARS", nr.n[0], "The number of layers of re-bars cannot be negative.");
      G.NREBARMAX = nr.n[0];
      echo(" - THERE ARE" + fmtI(G.NSHELL, 5) + " SHELL ELEMENTS");
      echo("   DIVIDED INTO    " + fmtI(G.NGEOSHELL, 2) + " SECTION TYPES");
      echo("         WITH MAX. " + fmtI(G.NREBARMAX, 2) + " LAYERS OF RE-BARS.");
      echo("   EACH ELEMENT HAS" + fmtI(G.NGTHICK, 2) + " INTEGRATION POINTS ON THE THICKNESS.");
      echo(blanks(19) + fmtI(G.NGAREA * G.NGAREA, 2) + " INTEGRATION POINTS ON THE AREA.");
      echo("");
    } else if (isKey(word, "SOLID")) {
      r.backspace();
      const auto l = lineInts(1, "SOLID");
      if (l.n[0] < 1)
        fatal({freeLine(" ERROR from subroutine DIMARRAY."),
               freeLine("   The number of SOLID elements must be greater than 0.")},
              Route::ListingOnly);
      G.NSOLID = l.n[0];
      const auto ng = lineInts(1, "NG");
      if (!isKey(ng.word, "NG"))
        fatal({FROM_SUBR, quoted(1, ng.word) + " command encountered instead of " + DQ + "NG" + DQ + ".", MOFIFY});
      G.NGAUSSSOLID = ng.n[0];
      if (G.NGAUSSSOLID < 1 || G.NGAUSSSOLID > 3)
        fatal({FROM_SUBR, "  NGAUSSSOLID =" + fmtI(G.NGAUSSSOLID, 4), "  NGAUSSSOLID must be 1, 2 or 3."});
      // The NVOID line belongs to two-dimensional data only. In three dimensions the next record
      // is taken as a new family or END_ELEM, so an NVOID line there would be refused as an
      // element type.
      if (G.NDIM == 2) {
        G.MAXNODSOLID = 4;
        G.NFACESOLID = 4;
        const auto nv = lineInts(1, "NVOID");
        if (!isKey(nv.word, "NVOID"))
          fatal({FROM_SUBR, quoted(1, nv.word) + " command encountered instead of " + DQ + "NVOID" + DQ + ".",
                 MOFIFY});
        G.NVOID = nv.n[0];
        echo(" - THERE ARE" + fmtI(G.NVOID, 2) + " INTERNAL VOIDS IN THE STRUCTURE.");
        echo("");
        if (G.NVOID < 0)
          fatal({freeLine("ERROR from subr. DIMARRAY."), freeLine("  NVOID cannot be negative.")});
        // FRTIERVOID is expected only when there is at least one void; with "NVOID 0" the line
        // must be absent, and FRTIERVOID keeps its zero.
        if (G.NVOID > 0) {
          const auto fv = lineInts(1, "FRTIERVOID");
          if (!isKey(fv.word, "FRTIERVOID"))
            fatal({FROM_SUBR,
                   quoted(1, fv.word) + " command encountered instead of " + DQ + "FRTIERVOID" + DQ + ".", MOFIFY},
                  Route::ListingOnly);
          G.FRTIERVOID = fv.n[0];
          echo("   THESE VOIDS ARE ENCLOSED BY MAX." + fmtI(G.FRTIERVOID, 3) + " ELEMENTS.");
          echo("");
          if (G.FRTIERVOID < 2)
            fatal({freeLine(" ERROR from subr. DIMARRAY."),
                   freeLine("   There must be at least 2 frontiers in a cavity.")});
        }
      } else {
        G.MAXNODSOLID = 8;
        G.NFACESOLID = 6;
      }
      echo(" - THERE ARE" + fmtI(G.NSOLID, 5) + " SOLID ELEMENTS.");
      echo("   EACH OF THEM HAS" + fmtI(G.NGAUSSSOLID, 2) + " INTEGRATION POINTS IN EACH DIRECTION.");
      echo("");
    } else if (isKey(word, "SOIL")) {
      r.backspace();
      const auto l = lineInts(1, "SOIL");
      if (l.n[0] < 0) badValue("SOIL", l.n[0], "The number of soil elements cannot be negative.");
      G.NSOIL = l.n[0];
      echo(" - THERE ARE" + fmtI(G.NSOIL, 5) + "  SOIL ELEMENTS.");
      echo("");
    } else if (isKey(word, "END_ELEM")) {
      break;
    } else {
      fatal({FROM_SUBR, quoted(1, word) + " is not a valid element type.", MOFIFY,
             " (Tip: maybe you forgot to transform the blank line into " + DQ + "END_ELEM" + DQ +
                 " if your file was created for an earlier version of TORVA."},
            Route::ConsoleThenListing);
    }
  }

  // Called once the families are read, when the numbers of integration points in GLOBPAR are
  // final.
  INITGAUSS();
  // In torsion and thermal runs the fibre count follows the solid elements, one for one. It has to
  // be set after the loop, because it replaces whatever an NFIBER line gave.
  if (G.TORSION || G.TEMPERAT) G.NFIBER = G.NSOLID;
}

}  // namespace

// Reads the data in the numbered steps below, whose order is that of the file. NDDL must have room
// for NNODE values. NCORES is set in every run that gets past the solver step; TINITIAL is written
// in thermal runs, FIRSTFILE, FIRSTTIME and MATCHMODE only after RESTARTT, and EXPOSEDTYPE only in
// localised-fire runs. Otherwise these arguments keep the caller's values.
void DIMARRAY(double& TINITIAL, Vec1<int32_t> NDDL, std::string& FIRSTFILE, double& FIRSTTIME,
              std::string& MATCHMODE, int32_t& EXPOSEDTYPE, const std::string& BASENAME,
              int32_t baseLength, int32_t& NCORES) {
  GlobPar& G = GLOBPAR;
  RecordReader& r = data();

  // 1. Counts of the families and the fixed sizes of the tables.
  G.NOBLIQUE = G.NLOAD = G.NTRUSS = G.NGEOTRUSS = G.NBEAM = G.NNODBEAM = G.NGAUSSBEAM = 0;
  G.NSHELL = G.NGEOSHELL = G.NGTHICK = G.NGAREA = G.NREBARMAX = G.NSOLID = G.MAXNODSOLID = 0;
  G.NGAUSSSOLID = G.NVOID = G.FRTIERVOID = G.NSOIL = 0;
  G.NPTTRI = {1.0, 3.0, 4.0};
  G.NTEMPUSERMAX = 20;
  echo("     DATA USED IN THE DIMENSIONS OF THE ARRAY.");
  echo("     =========================================");
  echo("");

  // 2. Nodes.
  {
    auto l = lineInts(1, "NNODE");
    // An NPTTOT line may stand first; it is passed over and its number dropped.
    if (isKey(l.word, "NPTTOT")) l = lineInts(1, "NNODE");
    if (!isKey(l.word, "NNODE"))
      fatal({FROM_SUBR, plain(3, l.word) + " command encountered instead of " + DQ + "NNODE" + DQ + ".", modifyLine()});
    G.NNODE = l.n[0];
    // Echoed before the value is tested, so a listing that ends in the error also shows the number
    // that caused it. The same order is used for NDIM, NDOFMAX and TETA.
    echo(" - THERE ARE" + fmtI(G.NNODE, 6) + " NODES.");
    echo("");
    if (G.NNODE < 3)
      fatal({freeLine(" ERROR from subroutine DIMARRAY."), freeLine("   NNODE cannot be smaller than 3.")},
            Route::ListingOnly);
    // The degrees of freedom of every node are stored at the head of the
    // integer work vector, before the partition checks its length.
    if (G.NNODE > NDDL.size())
      badValue("NNODE", G.NNODE, "The vector of INT.*4 cannot hold one word per node.");
  }

  // 3. Axes.
  {
    const auto l = lineInts(1, "NDIM");
    if (!isKey(l.word, "NDIM"))
      fatal({FROM_SUBR, plain(3, l.word) + " command encountered instead of " + DQ + "NDIM" + DQ + ".", modifyLine()});
    G.NDIM = l.n[0];
    echo(" - THERE ARE" + fmtI(G.NDIM, 2) + " GLOBAL AXES.");
    echo("");
    if (G.NDIM < 2)
      fatal({freeLine(" ERROR from subroutine DIMARRAY."), freeLine("   NDIM cannot be smaller than 2.")},
            Route::ListingOnly);
    if (G.NDIM > 3)
      fatal({freeLine(" ERROR from subroutine DIMARRAY."), freeLine("   NDIM cannot be larger than 3.")},
            Route::ListingOnly);
  }

  // 4. Degrees of freedom per node.
  {
    auto l = lineInts(1, "NDOFMAX");
    // An NDIMMATER line is passed over in the same way as NPTTOT above. The test that follows also
    // takes NDDLMAX as another word for NDOFMAX.
    if (isKey(l.word, "NDIMMATER")) l = lineInts(1, "NDOFMAX");
    if (!isKey(l.word, "NDOFMAX") && !isKey(l.word, "NDDLMAX"))
      fatal({IN_SUBR, quoted(3, l.word) + " command encountered instead of " + DQ + "NDOFMAX" + DQ});
    G.NDOFMAX = l.n[0];
    echo(" - THE MAXIMUM # OF D.O.F. PER NODE IS" + fmtI(G.NDOFMAX, 3));
    echo("");
    if (G.NDOFMAX < 1 || G.NDOFMAX > G.MAXDOFNODE)
      badValue("NDOFMAX", G.NDOFMAX, "NDOFMAX must be between 1 and 7.");
  }

  // 5. Degree-of-freedom block.
  echo(" - THE NUMBER OF D.O.F. FOR EACH NODE ARE AS FOLLOWS.");
  echo("");
  dofBlock(NDDL);

  // 6. Solver choice.
  G.STATIC = G.STATICCOLD = G.DYNAMIC = G.TORSION = G.TEMPERAT = G.RESTARTT = false;
  G.PURE_NR = true;
  G.PARDISO = true;
  NCORES = 1;
  {
    const std::string w = readWord("SOLVER, NCORES or the analysis kind");
    // Put back whatever the word is: a SOLVER or NCORES line is read again in full, and any other
    // record is left for the analysis kind. Only one of the two lines is taken, so a run with a
    // SOLVER line keeps one core.
    r.backspace();
    if (isKey(w, "SOLVER")) {
      auto items = r.readItems(2, "SOLVER");
      const std::string solver = pad10(items[1]);
      if (isKey(solver, "CHOLESKY")) {
        G.PARDISO = false;
        echo("");
        echo(freeLine("- THE SYSTEM OF EQUATIONS WILL BE SOLVED BY CHOLESKY."));
      } else if (!isKey(solver, "PARDISO")) {
        fatal({freeLine(" ERROR from subroutine DIMARRAY."),
               freeLine("   Only PARDISO or CHOLESKY are accepted in the SOLVER command")},
              Route::ListingOnly);
      }
    } else if (isKey(w, "NCORES")) {
      // Zero or a negative number is raised to one core and not treated as an error.
      NCORES = std::max(1, lineInts(1, "NCORES").n[0]);
    }
  }
  echo("");
  // The count in as many columns as it needs: 10 cores and more are not stars.
  echo(" - " + std::to_string(NCORES) + " CORE(S) OF THE COMPUTER WILL BE USED.");
  setThreadTeams(NCORES);

  // 7. Analysis kind.
  const std::string kind = readWord("STATIC, STATICCOLD, DYNAMIC, TORSION, RESTARTT or TEMPERAT");
  if (isKey(kind, "STATIC") || isKey(kind, "STATICCOLD") || isKey(kind, "DYNAMIC")) {
    // 8. Structural run.
    r.backspace();
    // The kind and the method share one record, which is why it was put back before this read:
    // "STATIC PURE_NR".
    auto items = r.readItems(2, "PURE_NR, APPR_NR or PALPLANCHE");
    const std::string method = pad10(items[1]);
    if (isKey(method, "PURE_NR")) {
      G.PURE_NR = true;
      G.PALPLANCHE = false;
    } else if (isKey(method, "APPR_NR")) {
      G.PURE_NR = false;
      G.PALPLANCHE = false;
    } else if (isKey(method, "PALPLANCHE")) {
      G.PURE_NR = true;
      G.PALPLANCHE = true;
    } else {
      fatal({FROM_SUBR, quoted(3, method) + " command encountered instead of " + DQ + "PURE_NR" + DQ + " or" + DQ +
                            "APPR_NR" + DQ + "."});
    }
    if (isKey(kind, "STATIC")) G.STATIC = true;
    // A cold static run is also a static run, so tests on STATIC alone, such as the one for the
    // listing below, cover both.
    if (isKey(kind, "STATICCOLD")) G.STATICCOLD = G.STATIC = true;
    if (isKey(kind, "DYNAMIC")) G.DYNAMIC = true;

    auto nl = lineInts(1, "NLOAD");
    if (isKey(nl.word, "DAMPING")) nl = lineInts(1, "NLOAD");
    if (!isKey(nl.word, "NLOAD"))
      fatal({freeLine("ERROR: NO " + DQ + "NLOAD" + DQ + " COMMAND ENCOUNTERED.")});
    if (nl.n[0] < 0) badValue("NLOAD", nl.n[0], "The number of load vectors cannot be negative.");
    G.NLOAD = nl.n[0];
    if (G.STATIC) {
      echo("");
      echo(" - A STATICAL CALCULATION WILL BE PERFORMED.");
      echo("");
    } else {
      echo("");
      echo(" - A DYNAMIC CALCULATION WILL BE PERFORMED.");
      echo("   Damping coefficient: " + fmtF(0.0, 6, 3));
      echo("");
    }
    echo(" - THERE ARE" + fmtI(G.NLOAD, 3) + " LOAD VECTORS APPLIED TO THE STRUCTURE");
    echo("");

    std::string w = readWord("HYDROST, OBLIQUE or NO_OBLIQUE");
    // HYDROST is optional. The record is put back in either case: the branch below reads it with
    // its number, or the next readWord finds it again as the OBLIQUE or NO_OBLIQUE line.
    r.backspace();
    if (isKey(w, "HYDROST")) {
      const auto h = lineInts(1, "HYDROST");
      if (h.n[0] < 0) badValue("HYDROST", h.n[0], "The number of hydrostatic loads cannot be negative.");
      G.NHYDROST = h.n[0];
      echo(" - THERE ARE" + fmtI(G.NHYDROST, 3) + " HYDROSTATIC LOADS APPLIED TO THE STRUCTURE");
      echo("");
    }

    w = readWord("OBLIQUE or NO_OBLIQUE");
    if (isKey(w, "OBLIQUE")) {
      r.backspace();
      const auto o = lineInts(1, "OBLIQUE");
      if (o.n[0] < 0) badValue("OBLIQUE", o.n[0], "The number of inclined supports cannot be negative.");
      G.NOBLIQUE = o.n[0];
      echo("         AND" + fmtI(G.NOBLIQUE, 3) + " INCLINED SUPPORTS.");
      echo("");
    } else if (isKey(w, "NO_OBLIQUE")) {
      echo("         AND NO INCLINED SUPPORTS.");
      echo("");
    } else {
      fatal({FROM_SUBR, quoted(3, w) + " command encoutered instead of " + DQ + "OBLIQUE" + DQ + " or " + DQ +
                            "NO_OBLIQUE" + DQ + "."});
    }

    w = readWord("COMEBACK or NOCOMEBACK");
    if (isKey(w, "COMEBACK")) {
      r.backspace();
      // The number on the COMEBACK line becomes DTMIN; NOCOMEBACK carries none and leaves DTMIN as
      // it was.
      G.DTMIN = lineReal("COMEBACK").second;
      G.COMEBACK = true;
    } else if (isKey(w, "NOCOMEBACK")) {
      G.COMEBACK = false;
    } else {
      fatal({FROM_SUBR, quoted(3, w) + " command encountered instead of " + DQ + "COMEBACK" + DQ + " or" + DQ +
                            "NOCOMEBACK" + DQ + "."});
    }
  } else if (isKey(kind, "TORSION")) {
    // Torsion has no lines of its own here; reading goes on with the optional width and
    // renumbering lines.
    G.TORSION = true;
    G.NGEOBEAM = 1;
  } else if (isKey(kind, "TEMPERAT") || isKey(kind, "RESTARTT")) {
    // 9. Thermal run.
    G.TEMPERAT = true;
    G.NGEOBEAM = 1;
    if (isKey(kind, "RESTARTT")) {
      G.RESTARTT = true;
      echo("");
      echo(" - THE THERMAL ANALYSIS WILL BE RESTARTED FROM A PREVIOUS ANALYSIS.");
      {
        auto items = r.readItems(2, "FIRSTFILE");
        const std::string w = pad10(items[0]);
        if (!isKey(w, "FIRSTFILE"))
          fatal({" EROOR from subr. DIMARRAY.",
                 quoted(3, w) + " command encountered instead of " + DQ + "FIRSTFILE" + DQ + ".", modifyLine()});
        // Formatted to 20 characters, the same width restartFileOfHeader uses, so both arrive at
        // the same name for the same line.
        FIRSTFILE = fmtA(items[1], 20);
        echo("");
        echo("   THE RESULTS OF THE PREVIOUS ANALYSIS ARE TAKEN FROM THE FILE " + FIRSTFILE);
      }
      {
        const auto [w, t] = lineReal("FIRSTTIME");
        if (!isKey(w, "FIRSTTIME"))
          fatal({" EROOR from subr. DIMARRAY.",
                 quoted(3, w) + " command encountered instead of " + DQ + "FIRSTTIME" + DQ + ".", modifyLine()});
        FIRSTTIME = t;
        echo("");
        echo("   THE TEMPERATURES OF THE PREVIOUS ANALYSIS ARE TAKEN AT TIME" + fmtF(FIRSTTIME, 8, 2));
        echo("");
      }
      MATCHMODE = readWord("MATCHNODES or MATCHCOORD");
      if (isKey(MATCHMODE, "MATCHNODES")) {
        echo("   EACH NODE OF THE STRUCTURE IN THIS ANALYSIS CORRESPONDS EXACTLY");
        echo("     TO THE NODE WITH SAME NUMBER IN THE PREVIOUS ANALYSIS.");
      } else if (isKey(MATCHMODE, "MATCHCOORD")) {
        echo("   A MATCH IS MADE BETWEEN EACH NODE OF THE STRUCTURE IN THIS ANALYSIS");
        echo("     AND THE NODE WITH SAME COORDINATES IN THE PREVIOUS ANALYSIS.");
      } else {
        fatal({" EROOR from subr. DIMARRAY.",
               quoted(3, MATCHMODE) + " command encountered instead of " + DQ + "MATCHNODES" + DQ,
               blanks(42) + "or " + DQ + "MATCHCOORD.", modifyLine()});
      }
    }
    {
      const auto [w, teta] = lineReal("TETA");
      if (!isKey(w, "TETA"))
        fatal({FROM_SUBR, quoted(3, w) + " command encountered instead of " + DQ + "TETA" + DQ + ".", modifyLine()});
      G.TETA = teta;
      echo("");
      echo(" - TETA =" + fmtF(G.TETA, 6, 3));
      // With the next test this keeps TETA above 0 and at most 1; exactly 1 is accepted, exactly 0
      // is not.
      if (G.TETA <= 0.0)
        fatal({freeLine(" ERROR from subr. DIMARRAY."), freeLine("   TETA must be greater than 0.")},
              Route::ListingOnly);
      if (G.TETA > 1.0)
        fatal({freeLine(" ERROR from subr. DIMARRAY."), freeLine("   TETA cannot be greater than 1.")},
              Route::ListingOnly);
    }
    {
      const auto [w, t0] = lineReal("TINITIAL");
      if (!isKey(w, "TINITIAL"))
        fatal({FROM_SUBR, quoted(3, w) + " command encountered instead of " + DQ + "TINITIAL" + DQ + ".", modifyLine()});
      TINITIAL = t0;
      echo("");
      echo(" - INITIAL TEMPERATURE =" + fmtF(TINITIAL, 6, 0));
      echo("");
      // Outside 0 to 1200 the run only warns and goes on; both limits themselves pass without a
      // warning.
      if (TINITIAL < 0.0)
        warning({"", freeLine(" WARNING from subroutine DIMARRAY."),
                 freeLine("   The initial temperature is lower than 0."),
                 freeLine("   Be sure that the material properties are valid for negative temperatures."), ""});
      if (TINITIAL > 1200.0)
        warning({"", freeLine(" WARNING from subroutine DIMARRAY."),
                 freeLine("   The initial temperature is greater than 1200."),
                 freeLine("   Be sure that the material properties are valid for so high temperatures."), ""});
    }
    // At most one of these becomes true. The line is optional: a word that matches none of them is
    // put back and read again as a width, renumbering or NMAT line.
    G.MAKETEM = G.MAKETSH = G.MAKETEMHA = G.MAKETSHHA = G.MAKETEMCD = G.MAKETSHCD = false;
    {
      const std::string w = readWord("MAKE.TEM or the renumbering");
      if (isKey(w, "MAKE.TEM")) G.MAKETEM = true;
      else if (isKey(w, "MAKE.TSH")) G.MAKETSH = true;
      else if (isKey(w, "MAKE.TEMHA")) G.MAKETEMHA = true;
      else if (isKey(w, "MAKE.TSHHA")) G.MAKETSHHA = true;
      else if (isKey(w, "MAKE.TEMCD")) G.MAKETEMCD = true;
      else if (isKey(w, "MAKE.TSHCD")) G.MAKETSHCD = true;
      else r.backspace();
      // A restart gives its earlier temperatures to the first analysis only:
      // every later exposed point of a local-fire run would start again from
      // TINITIAL at time 0 while claiming to continue the earlier run.
      if (G.RESTARTT && (G.MAKETEMHA || G.MAKETSHHA || G.MAKETEMCD || G.MAKETSHCD))
        fatal({FROM_SUBR, "   RESTARTT cannot be combined with " + trimName(w) + ": a local-fire analysis",
               "   repeats the thermal analysis from time 0 for every exposed point.", modifyLine()});
    }
    // 10. Structure file of a localised-fire run.
    if (G.MAKETEMHA || G.MAKETSHHA || G.MAKETEMCD || G.MAKETSHCD) {
      // The file name is taken by columns, the first 20 of the next record, and not as a separate
      // word.
      const auto rec = r.readColumns(20);
      if (!rec) r.endOfFileError("the name of the structure file");
      const std::string STRUCTFILE = *rec;
      // The file is only opened here and stays open on UNIT_STRUCTURE. The type line that follows
      // is still read from the data file.
      if (!UNITS.openInput(UNIT_STRUCTURE, besideData(STRUCTFILE)))
        fatal({freeLine("IN TORVA, ERROR IN THE OPENING OF THE FILE" + STRUCTFILE)}, Route::ConsoleThenListing);
      // The TEM variants go with a beam type and the TSH variants with a shell type; the key
      // chosen here is both the word expected and the one named in the error.
      const bool beams = G.MAKETEMHA || G.MAKETEMCD;
      const std::string key = beams ? "BEAM_TYPE" : "SHELL_TYPE";
      const auto l = lineInts(1, key);
      if (!isKey(l.word, key))
        fatal({FROM_SUBR, plain(3, l.word) + " command encountered instead of " + DQ + key + DQ + ".", modifyLine()});
      EXPOSEDTYPE = l.n[0];
    }
  } else {
    fatal({FROM_SUBR,
           quoted(3, kind) +
               " command encountered instead of STATIC, STATICCOLD, DYNAMIC, TORSION, RESTARTT or TEMPERAT.",
           modifyLine()});
  }

  // 11. Optional width lines, without effect.
  std::string w = readWord("the renumbering or NMAT");
  // Each width line may be present or absent, but LARGEUR11 has to come before LARGEUR12. After
  // these tests w holds the first word that is not a width line.
  if (isKey(w, "LARGEUR11")) w = readWord("the renumbering or NMAT");
  if (isKey(w, "LARGEUR12")) w = readWord("the renumbering or NMAT");

  // 12. Renumbering.
  G.READRENUM = false;
  if (isKey(w, "RENUM")) {
    G.RENUMGEO = G.RENUMPERM = true;
  } else if (isKey(w, "RENUMPERM")) {
    G.RENUMGEO = false;
    G.RENUMPERM = true;
  } else if (isKey(w, "RENUMGEO")) {
    r.backspace();
    const auto l = lineInts(1, "RENUMGEO");
    // The upper limit depends on NNODE, which step 2 has already read.
    if (l.n[0] < 0 || l.n[0] > G.NNODE)
      badValue("RENUMGEO", l.n[0], "The start node must be between 0 (every node) and NNODE.");
    G.nnodepart = l.n[0];
    G.RENUMGEO = true;
    G.RENUMPERM = false;
  } else if (isKey(w, "NORENUM")) {
    G.RENUMGEO = G.RENUMPERM = false;
  } else if (isKey(w, "READRENUM")) {
    G.RENUMGEO = G.RENUMPERM = false;
    G.READRENUM = true;
  } else {
    // No renumbering line: the record goes back for familyBlock, and RENUMGEO and RENUMPERM keep
    // the values they had before the call.
    r.backspace();
  }

  // 13. Temperature file of a torsion run or of a section's thermal run.
  if (G.TORSION || (G.TEMPERAT && (G.MAKETEM || G.MAKETSH))) {
    const char* ext = G.MAKETEM ? ".TEM" : G.MAKETSH ? ".TSH" : ".T0R";
    const std::string TEMNAME = NAFILE(BASENAME, baseLength, ext, 4);
    if (!UNITS.openOutput(UNIT_TEMP_OUT, trimName(TEMNAME)))
      fatal({freeLine("IN TORVA, ERROR IN THE OPENING OF THE FILE" + TEMNAME)}, Route::ConsoleThenListing);
  }

  // 14. Element families.
  familyBlock();
}

// Finds the FIRSTFILE name of a restart without a full read of the data. It gives nothing when the
// run is of another kind, the file ends early, or the line after RESTARTT is not FIRSTFILE, and it
// raises no error itself for these cases.
std::optional<std::string> restartFileOfHeader(const RecordReader& data) {
  // The search rewinds and reads on, which a const reader does not allow, so it works on a local
  // copy.
  RecordReader r = data;
  r.rewind();
  // The comment block ends at the first blank record.
  for (;;) {
    const auto rec = r.readRecord();
    if (!rec) return std::nullopt;
    // A record holding only blanks, tabs or a carriage return counts as blank, so a file with
    // Windows line ends is handled too.
    if (rec->find_first_not_of(" \t\r") == std::string::npos) break;
  }
  // The header's words up to the analysis kind.
  while (const auto w = r.tryReadWord()) {
    if (isKey(*w, "RESTARTT")) {
      const auto items = r.tryReadItems(2);
      if (!items || !isKey((*items)[0], "FIRSTFILE")) return std::nullopt;
      return trimName(fmtA((*items)[1], 20));
    }
    // Any other analysis kind ends the search, so a later word that happens to read RESTARTT is
    // not mistaken for the command.
    for (const char* kind : {"STATIC", "STATICCOLD", "DYNAMIC", "TORSION", "TEMPERAT"})
      if (isKey(*w, kind)) return std::nullopt;
  }
  return std::nullopt;
}

// Has to be called before the listing is opened for writing, since opening it from its start would
// already destroy the earlier results. It returns quietly when the run is not a restart or the two
// files differ.
void refuseRestartFromOwnListing(const RecordReader& data, const std::string& LISTING) {
  const auto first = restartFileOfHeader(data);
  if (!first) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string earlier = besideData(*first);
  // The names are compared first as text, with parts such as "./" removed, which works even if
  // neither file exists. fs::equivalent then catches two different names for one file, such as a
  // link. With ec passed, a missing file gives false instead of an exception.
  const bool same = fs::path(earlier).lexically_normal() == fs::path(LISTING).lexically_normal() ||
                    fs::equivalent(earlier, LISTING, ec);
  if (!same) return;
  // Sent to the console alone, because the listing is the very file whose contents are to be kept.
  fatal({FROM_SUBR, "   The file of the earlier analysis (FIRSTFILE " + *first + ") is the listing of this run,",
         "   which is written from its start: rename the earlier listing and give that name."},
        Route::ConsoleOnly);
}

}  // namespace torva
