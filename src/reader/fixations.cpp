/*
 * Numbers the equations of the model while applying the supports and links of the data file. In
 * NEQDOF a positive value is a free equation, -k the k-th restrained degree of freedom, and 0 a
 * place the node does not have. BLOCK records set the negative marks, the free numbers are then
 * closed up, and TREAT_SAME merges equations for SAME, REPEAT and SAMEALL. The order matters:
 * merging relies on free numbers without gaps, and the marks can become final numbers above NEQ
 * only when no further link can lower NEQ.
 */
#include "reader/fixations.h"

#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "reader/checks.h"
#include "reader/elmcheck.h"

namespace torva {

namespace {

std::string recordNote(const RecordReader& in) {
  return "(record " + std::to_string(in.lastRecordNumber()) + " of the data file)";
}

[[noreturn]] void unexpectedWord(const std::string& word) {
  fatal({" ERROR from subr. FIXATION.",
         "   \"" + word + "\" command encountered instead of BLOCK, SAME, SAMEALL, END_FIX or REPEAT.",
         "   TIP: You may have forgotten to transform a blank line into \"END_FIX\"",
         "        if your input file was created for an earlier versio n of TORVA."});
}

// Reads the record just met again from its start with `n` items.
std::vector<std::string> rereadRecord(RecordReader& in, std::size_t start, int n,
                                      std::string_view expected) {
  // Going back lets a caller read a record twice: first for its node numbers, then, once NDDL of
  // the node is known, for the full number of words.
  in.seek(start);
  return in.readItems(n, expected);
}

std::string headingLine(int ndofmax) {
  switch (ndofmax) {
    case 1: return " NODE   DOF";
    case 2: return " NODE   DOF  1            DOF  2";
    case 3: return " NODE   DOF  1            DOF  2            DOF  3";
    case 6:
      return " NODE   DOF  1            DOF  2            DOF  3            DOF  4            DOF  5"
             "            DOF  6";
    default:
      return " NODE   DOF  1            DOF  2            DOF  3           DOF  4            DOF  5"
             "            DOF  6            DOF  7";
  }
}

}  // namespace

// For each YES, the equation of node a disappears into that of node b and the numbers above it
// move down, which keeps the free ones at 1..NEQ. With NEQ = 6, a on 3 and b on 5, the holders of
// 3 take 5, then 4, 5, 6 become 3, 4, 5: both nodes end on 4 and NEQ is 5.
void TREAT_SAME(int32_t a, int32_t b, Vec1<int32_t> NDDL, const std::vector<std::string>& words,
                int32_t& NEQ, Mat2<int32_t> NEQDOF) {
  const int nnode = GLOBPAR.NNODE;
  if (NDDL(a) != NDDL(b))
    fatal({" ERROR from subr. TREAT_SAME.",
           "   A \"SAME\" command has been found for 2 nodes which have not the same # of D.o.F.",
           "   Node" + fmtI(a, 6) + " has" + fmtI(NDDL(a), 2) + " D.o.F.",
           "   Node" + fmtI(b, 6) + " has" + fmtI(NDDL(b), 2) + " D.o.F."});
  if (a == b)
    fatal({" ERROR from subr. TREAT_SAME.",
           "   Node" + fmtI(a, 6) + " cannot be linked to itself."});
  for (int d = 1; d <= NDDL(a); ++d) {
    const std::string& w = words[d - 1];
    if (isKey(w, "NO")) continue;
    if (!isKey(w, "YES"))
      fatal({" ERROR from subr. TREAT_SAME.",
             "   In the FIXATION command, " + fmtA(w, 10) + " has been encoutered",
             "   whereas only 'NO' or 'YES' are admited."});
    // A copy is needed, because the first loop below overwrites the entry of node a while it is
    // still comparing with this number.
    const int32_t h = NEQDOF(d, a);
    // A restrained degree of freedom keeps its own function: it can only take
    // the number of another one, never give its number away.
    if (h < 0)
      fatal({" ERROR from subr. TREAT_SAME.",
             "   The D.o.F." + fmtI(d, 2) + " of node" + fmtI(a, 6) +
                 " is restrained by a BLOCK command:",
             "   it cannot be linked to the D.o.F. of node" + fmtI(b, 6) + ".",
             "   Give the restrained node as the second node of the link."});
    if (h == NEQDOF(d, b))
      fatal({" ERROR from subr. TREAT_SAME.",
             "   The D.o.F." + fmtI(d, 2) + " of nodes" + fmtI(a, 6) + " and" + fmtI(b, 6) +
                 " already share one equation",
             "   (the same link twice, or a closed chain of links)."});
    --NEQ;
    // Nodes linked to a earlier hold the same number and must follow it to b. Searching row d is
    // enough, since links join equal degree-of-freedom positions only. If b is restrained, its
    // negative mark is copied and the holders take over its imposed function.
    for (int m = 1; m <= nnode; ++m)
      if (NDDL(m) >= d && NEQDOF(d, m) == h) NEQDOF(d, m) = NEQDOF(d, b);
    // Closes the gap left by h. Negative marks lie below h and stay as they are.
    for (int m = 1; m <= nnode; ++m)
      for (int e = 1; e <= NDDL(m); ++e)
        if (NEQDOF(e, m) > h) --NEQDOF(e, m);
  }
}

void FIXATIONS(int unit, Mat2<int32_t> NEQDOF, std::vector<std::string>& FCTFIX,
               Mat2<double> COORD, int32_t& NEQ, int32_t& NIMP, Vec1<int32_t> NDDL) {
  const GlobPar& G = GLOBPAR;
  RecordReader& in = UNITS.in(unit);
  const int nnode = G.NNODE, ndofmax = G.NDOFMAX;

  // 1. Provisional numbers, node by node.
  for (int n = 1; n <= nnode; ++n)
    for (int d = 1; d <= ndofmax; ++d) NEQDOF(d, n) = 0;
  int32_t count = 0;
  for (int n = 1; n <= nnode; ++n)
    for (int d = 1; d <= NDDL(n); ++d) NEQDOF(d, n) = ++count;

  // 2.
  std::string word = in.readWord("FIXATIONS");
  if (!isKey(word, "FIXATIONS"))
    fatal({" ERROR from subr. FIXATIONS.",
           "   \"" + word + "\" command encountered instead of \"FIXATIONS\""});

  // 3-4. Restrained degrees of freedom, counted in the order of declaration.
  NIMP = 0;
  // NEQ starts from the total and drops by one per restraint and per link. NDDLTOT must therefore
  // equal the sum of NDDL, or NEQ would disagree with the numbers given in step 5.
  NEQ = G.NDDLTOT;
  // The names wait here because their place in FCTFIX depends on NEQ, which the links can still
  // lower.
  std::vector<std::string> names;  // name of imposed degree of freedom k
  for (;;) {
    word = in.readWord("BLOCK, SAME, SAMEALL, REPEAT or END_FIX");
    // The first other word ends the restraints for good and is handed to the link loop, where a
    // later BLOCK is refused as an unexpected word.
    if (!isKey(word, "BLOCK")) break;
    const std::size_t rec = in.lastRecordNumber() - 1;  // the record of the word
    auto it = rereadRecord(in, rec, 2, "BLOCK and its node number");
    const int n = in.toInt(it[1], "the node number of BLOCK");
    if (n < 1 || n > nnode)
      fatal({" ERROR from subr. FIXATION.", fmtI(n, 10) + " is not a valid node #."});
    it = rereadRecord(in, rec, 2 + NDDL(n), "BLOCK, its node and one word per D.o.F.");
    // One code per degree of freedom of the node: a code beyond them would
    // restrain nothing, and the data meant another node.
    const std::size_t given = splitItems(in.record(rec)).size();
    // For a node with 2 degrees of freedom, BLOCK 17 F1 NO NO has 5 items against the 4 allowed,
    // and is reported as 3 codes.
    if (given > static_cast<std::size_t>(2 + NDDL(n)))
      blockValueError("FIXATIONS", "BLOCK", "node " + std::to_string(n) + ", number of codes",
                      std::to_string(given - 2),
                      "exceeds the " + std::to_string(NDDL(n)) + " degree(s) of freedom of the node: one code per "
                      "degree of freedom.", in);
    for (int d = 1; d <= NDDL(n); ++d) {
      const std::string w = pad10(it[1 + d]);
      if (isKey(w, "NO")) continue;
      // Inside 1..NDDL(n) the entries start positive, so a value that is not positive can only be
      // the mark of an earlier restraint. NO words were skipped above, which is why two BLOCK
      // records may complete each other.
      if (NEQDOF(d, n) <= 0) {
        const std::vector<std::string> first = {
            " ERROR from subr. FIXATIONS.",
            "   You are trying to restrain the D.o.F. " + fmtI(d, 5),
            "                             of the node " + fmtI(n, 5),
            "                       with the function  " + w,
            "   and a restraint has already been defined by a previous command",
            "   for this D.o.F."};
        std::vector<std::string> listing = first;
        for (const char* l : {"", "   The following succession of lines is admitted:",
                              "   BLOCK 17 NO NO NO F1 NO NO", "   BLOCK 17 F1 NO NO NO NO NO",
                              "   and the result is equivalent to:", "   BLOCK 17 F1 NO NO F1 NO NO",
                              "", "   The following succession of lines is not admitted:",
                              "   BLOCK 17 NO NO NO F1 NO NO", "   BLOCK 17 F1 NO NO F1 NO NO"})
          listing.emplace_back(l);
        listingLines(listing);
        // The console gets the short message, while the worked examples go to the listing alone.
        std::vector<std::string> console = first;
        console.emplace_back("   See the output file for more explanations.");
        fatal(console, Route::ConsoleOnly);
      }
      ++NIMP;
      --NEQ;
      names.push_back(w);
      // NIMP and `names` grow together, so mark -k always leads back to names[k - 1].
      NEQDOF(d, n) = -NIMP;
    }
  }

  // 5. Free degrees of freedom renumbered 1..NEQ.
  count = 0;
  for (int n = 1; n <= nnode; ++n)
    for (int d = 1; d <= NDDL(n); ++d)
      if (NEQDOF(d, n) > 0) NEQDOF(d, n) = ++count;

  // 6. Links, up to END_FIX. `word` holds the first word after the BLOCKs.
  bool haveRef = false;
  int32_t ra = 0, rb = 0;
  std::vector<int32_t> flag;
  for (;; word = in.readWord("SAME, SAMEALL, REPEAT or END_FIX")) {
    if (isKey(word, "END_FIX")) break;
    const std::size_t rec = in.lastRecordNumber() - 1;
    if (isKey(word, "SAME")) {
      auto it = rereadRecord(in, rec, 3, "SAME and two node numbers");
      const int a = in.toInt(it[1], "the first node of SAME");
      const int b = in.toInt(it[2], "the second node of SAME");
      checkIndex("FIXATIONS", "SAME", a, 1, nnode);
      checkIndex("FIXATIONS", "SAME", b, 1, nnode);
      it = rereadRecord(in, rec, 3 + NDDL(a), "SAME, two nodes and one word per D.o.F.");
      std::vector<std::string> words(it.begin() + 3, it.end());
      for (auto& w : words) w = pad10(w);
      TREAT_SAME(a, b, NDDL, words, NEQ, NEQDOF);
      // REPEAT counts from this pair. SAMEALL leaves it unchanged.
      ra = a;
      rb = b;
      haveRef = true;
    } else if (isKey(word, "REPEAT")) {
      if (!haveRef)
        fatal({" ERROR from subr. FIXATION.",
               "   \"" + word + "\" command encountered before any \"SAME\" command " +
                   recordNote(in) + "."});
      auto it = rereadRecord(in, rec, 3, "REPEAT, its count and increment");
      const int nrep = in.toInt(it[1], "the count of REPEAT");
      const int inc = in.toInt(it[2], "the increment of REPEAT");
      // One word per D.o.F. of the nodes of the series, whose count is that
      // of the reference pair's first node.
      const int k = NDDL(ra);
      it = rereadRecord(in, rec, 3 + k, "REPEAT, count, increment and one word per D.o.F.");
      std::vector<std::string> words(it.begin() + 3, it.end());
      for (auto& w : words) w = pad10(w);
      // After SAME 1 11, a REPEAT with count 3 and increment 2 links 3-13, 5-15 and 7-17. The
      // reference pair then moves to 7-17, so a following REPEAT carries on from there; a count
      // below 1 links nothing and leaves the pair in place.
      for (int j = 1; j <= nrep; ++j) {
        const long a = ra + long(j) * inc, b = rb + long(j) * inc;
        checkIndex("FIXATIONS", "REPEAT", a, 1, nnode);
        checkIndex("FIXATIONS", "REPEAT", b, 1, nnode);
        // TREAT_SAME reads one word per degree of freedom of node a, so a node with more than k of
        // them would run past the end of `words`.
        if (NDDL(a) != k)
          fatal({" ERROR from subr. FIXATION.",
                 "   The REPEAT command " + recordNote(in) + " gives" + fmtI(k, 2) +
                     " words, one per D.o.F. of node" + fmtI(ra, 6) + ",",
                 "   but node" + fmtI(a, 6) + " of the series has" + fmtI(NDDL(a), 2) + " D.o.F."});
        TREAT_SAME(int32_t(a), int32_t(b), NDDL, words, NEQ, NEQDOF);
      }
      if (nrep >= 1) {
        ra += nrep * inc;
        rb += nrep * inc;
      }
    } else if (isKey(word, "SAMEALL")) {
      auto it = rereadRecord(in, rec, 1 + ndofmax, "SAMEALL and one word per D.o.F.");
      std::vector<std::string> words(it.begin() + 1, it.end());
      for (auto& w : words) w = pad10(w);
      // The lowest-numbered node of a place collects the later ones found there. Marked -1, these
      // are neither searched from nor linked again, which TREAT_SAME would refuse as a repeated
      // link.
      flag.assign(nnode + 1, 0);
      for (int i = 1; i <= nnode - 1; ++i) {
        if (flag[i] == -1) continue;
        for (int j = i + 1; j <= nnode; ++j) {
          if (flag[j] == -1) continue;
          double dist = 0.0;
          for (int c = 1; c <= G.NDIM; ++c) {
            const double x = COORD(c, i) - COORD(c, j);
            dist += x * x;
          }
          // The limit applies to the squared distance: nodes 0.0003 apart give 9e-8 and are
          // linked, nodes 0.0004 apart give 1.6e-7 and are not.
          if (dist < 1.0e-7) {
            // The later node gives up its number to the earlier one, so a degree of freedom
            // flagged YES that is restrained on node j ends the run.
            TREAT_SAME(j, i, NDDL, words, NEQ, NEQDOF);
            flag[i] = -1;
            flag[j] = -1;
          }
        }
      }
    } else {
      unexpectedWord(word);
    }
  }

  // 8-9. Function names and the final imposed numbers.
  for (int k = 1; k <= NIMP; ++k) FCTFIX[NEQ + k - 1] = names[k - 1];
  for (int n = 1; n <= nnode; ++n)
    for (int d = 1; d <= NDDL(n); ++d)
      if (NEQDOF(d, n) < 0) NEQDOF(d, n) = NEQ - NEQDOF(d, n);

  // 10. Echo.
  listingLines({"", " THERE ARE" + fmtI(NEQ, 6) + " UNRESOLVED D.O.F.",
                "       AND" + fmtI(NIMP, 6) + " IMPOSED    D.O.F.", "", headingLine(ndofmax)});
  for (int n = 1; n <= nnode; ++n) {
    std::string line = fmtI(n, 6);
    for (int d = 1; d <= NDDL(n); ++d) {
      const int32_t e = NEQDOF(d, n);
      // The names of free equations are printed too. Entries 1..NEQ of FCTFIX are not written here
      // and must be filled before the call.
      line += fmtI(e, 7) + "  " + fmtA(FCTFIX[e - 1], 10);
    }
    listingLine(line);
  }
}

}  // namespace torva
