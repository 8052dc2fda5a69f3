/*
 * Reads the shell block: for each section type a translation table and a section file with
 * thickness, slab material, rebar layers and the origin of its temperatures, then the element
 * lines until NSHELL elements are defined. Section types come first because the checks on an
 * element depend on the origin word of its type. ELEM stores given nodes, while GELEM and REPEAT
 * copy from elements already defined; the three paths meet in finishElement, which tests the
 * stored element and prints its row. IWORK serves as the translation table and is valid for one
 * section type at a time.
 */
#include "reader/elmshell.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "reader/elmcheck.h"
#include "reader/physranges.h"
#include "frame/sectfile.h"
#include "materials/lawlog.h"
#include "shell/qscra.h"
#include "shell/shellwork.h"

namespace torva {

namespace {

constexpr const char* ROUTINE = "ELMSHELL";
constexpr int SHELL_DOF = 6;  // degrees of freedom of a shell node

[[noreturn]] void keywordError(const std::string& word, std::string_view expected) {
  std::string l = "   ";
  l += pad10(word);
  l += " command encountered instead of '";
  l += expected;
  l += "'.";
  fatal({" ERROR from subr. ELEMSHELL.", l});
}

// A record of the section description: a keyword and one value.
std::string readKeyValue(RecordReader& f, std::string_view key, std::string_view what) {
  // The same text describes the expected record to both reads. The record is read once for its
  // keyword, then again after backspace for its value, which is returned as text for the caller to
  // convert.
  const std::string expected = std::string(key) + " and " + std::string(what);
  const std::string word = f.readWord(expected);
  if (!isKey(word, key)) {
    // ANGLE has a message layout of its own, with double quotes and the word as found, where the
    // other keywords go through keywordError.
    if (key == "ANGLE") {
      fatal({" ERROR from subr. ELEMSHELL.",
             "   " + word + " command encountered instead of " + quoted("ANGLE") + "."});
    }
    keywordError(word, key);
  }
  f.backspace();
  return f.readItems(2, expected)[1];
}

// Global material of a local material number of the section file, through
// this type's translation table.
int translated(const ShellBlockArrays& a, const RecordReader& f, int m, int ntable) {
  // The range test protects the read of IWORK(m) just below.
  if (m < 1 || m > ntable) blockRangeError(ROUTINE, "MATERIAL", "local material number", m, 1, ntable, f);
  const int g = a.IWORK(m);
  // The table is cleared to 0 for each type and accepts only global numbers from 1 up, so 0 can
  // mean just one thing: no line translated m.
  if (g == 0)
    blockValueError(ROUTINE, "MATERIAL", "local material number", std::to_string(m),
                    "has no TRANSLATE line in this section type.", f);
  return g;
}

// Reads one section type k from the data file and its section file. The steps follow the order of
// the records, and the translation table must be complete before the first MATERIAL record is met.
void readSectionType(int k, int32_t& NSECTFILE, const ShellBlockArrays& a, const std::string& BLANK10) {
  RecordReader& data = UNITS.in(UNIT_DATA);
  const GlobPar& gp = GLOBPAR;
  const int unit = nextSectFileUnit(NSECTFILE);

  // The whole record is taken as the name, so blanks inside it are kept, up to 20 characters.
  // field keeps the fixed-width form for messages, while name loses its trailing blanks before it
  // is used to open the file.
  auto rec = data.readRecord();
  if (!rec) data.inputError("the name of a shell section file");
  const std::string field = fmtA(*rec, 20);
  std::string name = field;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  // The type number has one column in this heading, so types from 10 on are shown as a star.
  listingLines({"", "", "",
                "   GROUP OF GEOM. PROP. " + (k > 9 ? std::string("*") : std::to_string(k)) +
                    "  FILENAME : " + field,
                "   ====================    ========"});

  // Translation table of this type only: it starts empty.
  const int ntable = static_cast<int>(a.IWORK.size());
  // Local numbers may come in any order and with gaps, so there is no count to limit them by. A
  // leftover entry from the previous type would pass for a translation of this one.
  for (int i = 1; i <= ntable; ++i) a.IWORK(i) = 0;
  std::string word = data.readWord("TRANSLATE or END_TRANS");
  while (isKey(word, "TRANSLATE")) {
    data.backspace();
    auto it = data.readItems(3, "TRANSLATE local global");
    const int l = data.toInt(it[1], "the local material number of TRANSLATE");
    const int g = data.toInt(it[2], "the global material number of TRANSLATE");
    if (g > gp.NMAT)
      fatal({" ERROR from subr. ELMSHELL in the TRANSLATE command.",
             "   The global material number is      =" + fmtI(g, 3),
             "   It should not be greater than NMAT =" + fmtI(gp.NMAT, 3)});
    if (g < 1) blockRangeError(ROUTINE, "TRANSLATE", "global material number", g, 1, gp.NMAT, data);
    if (l < 1 || l > ntable) blockRangeError(ROUTINE, "TRANSLATE", "local material number", l, 1, ntable, data);
    // Both numbers have been held to their ranges by now. A second line for the same local number
    // replaces the first.
    a.IWORK(l) = g;
    word = data.readWord("TRANSLATE or END_TRANS");
  }
  if (!isKey(word, "END_TRANS")) keywordError(word, "END_TRANS");

  if (!UNITS.openInput(unit, besideData(name)))
    fatal({" ERROR from subr. ELEMSHELL.", "   Impossible to open the file " + quoted(field) + "."});
  RecordReader& f = UNITS.in(unit);

  // Free comment lines up to and including the first blank one.
  for (;;) {
    auto r = f.readRecord();
    if (!r) f.inputError("a blank record before THICKNESS");
    // Only the first ten characters are compared with BLANK10, so text further right on the record
    // does not matter.
    if (fmtA(*r, 10) == BLANK10) break;
  }

  const double t = f.toReal(readKeyValue(f, "THICKNESS", "the thickness"), "the thickness");
  // Column 1 of GEOSHELL is the thickness, and each rebar layer takes three columns after it. The
  // value is listed before it is checked, so the listing already shows it when the check ends the
  // run.
  a.GEOSHELL(k, 1) = t;
  listingLines({"", "   IN THIS SHELL TYPE, THICKNESS          :" + fmtF(t, 7, 3)});
  checkPhysical(ROUTINE, "THICKNESS", "shell section type " + std::to_string(k), Quantity::ShellThickness, t, f);

  const int m = f.toInt(readKeyValue(f, "MATERIAL", "the material"), "the material of the slab");
  // MATSHELL holds the slab material in column 1, the number of rebar layers in column 2 and the
  // material of layer l in column 2 + l, all as global numbers.
  a.MATSHELL(k, 1) = translated(a, f, m, ntable);
  listingLine("                       GLOBAL MAT. NUMBER :" + fmtI(a.MATSHELL(k, 1), 3));

  const int nr = f.toInt(readKeyValue(f, "REBARS", "the number of rebar layers"), "the number of rebar layers");
  // nr decides how far the loop below writes: up to column 2 + nr of MATSHELL and 3 * nr + 1 of
  // GEOSHELL. It has to be bounded before the loop. Zero layers are accepted and skip it.
  if (nr > gp.NREBARMAX)
    fatal({" ERROR from subr. ELMSHELL.", "  There are " + fmtI(nr, 3) + " bars",
           "  in the shell section type " + fmtI(k, 3),
           "  whereas only " + fmtI(gp.NREBARMAX, 3) + " bar(s) has been declared in the .IN file.",
           "  Modify NREBARMAX in the .IN file."});
  if (nr < 0) blockRangeError(ROUTINE, "REBARS", "number of rebar layers", nr, 0, gp.NREBARMAX, f);
  a.MATSHELL(k, 2) = nr;
  listingLine("                       # OF REBARS LAYERS :" + fmtI(nr, 3));

  for (int l = 1; l <= nr; ++l) {
    listingLines({"", " RE-BARS LAYER # :" + fmtI(l, 3)});
    const int ml = f.toInt(readKeyValue(f, "MATERIAL", "the material"), "the material of a rebar layer");
    a.MATSHELL(k, 2 + l) = translated(a, f, ml, ntable);
    listingLine("   THIS LAYER HAS THE GLOBAL MAT. #  :" + fmtI(a.MATSHELL(k, 2 + l), 3));
    const double s = f.toReal(readKeyValue(f, "SECTION", "the section"), "the section of a rebar layer");
    // Section, level and angle of layer l go to columns 3l - 1, 3l and 3l + 1: layer 1 takes 2, 3,
    // 4 and layer 2 takes 5, 6, 7, which leaves column 1 to the thickness.
    a.GEOSHELL(k, 3 * l - 1) = s;
    listingLine("   CROSS SECTION PER UNIT LENGTH    :" + fmtG(s, 11, 4));
    checkPhysical(ROUTINE, "SECTION",
                  "rebar layer " + std::to_string(l) + " of shell section type " + std::to_string(k),
                  Quantity::RebarSection, s, f);
    const double z = f.toReal(readKeyValue(f, "LEVEL", "the level"), "the level of a rebar layer");
    a.GEOSHELL(k, 3 * l) = z;
    listingLine("   LOCAL Z CO-ORDINATE              :" + fmtG(z, 11, 4));
    const double d = f.toReal(readKeyValue(f, "ANGLE", "the angle"), "the angle of a rebar layer");
    listingLine("     ANGLE BETWEEN THIS LAYER AND THE LOCAL x AXIS :" + fmtF(d, 8, 2) + " DEGREES.");
    // The file and the listing give degrees, the array holds radians: 45 becomes about 0.785.
    a.GEOSHELL(k, 3 * l + 1) = d * gp.PI / 180.0;
  }

  // Origin word: the first accepted word met further on.
  for (;;) {
    // Records that start with another word are skipped, so further text may stand between the last
    // layer and the origin word. The end of the file is met here with a message naming the words
    // expected.
    auto w = f.tryReadWord();
    if (!w)
      fatal({" ERROR from subr. ELEMSHELL.", "   The End Of File has been reached in file " + field,
             "   HOT, COLD, HASEMI or TuserShell was expected."});
    word = *w;
    if (isKey(word, ORIGIN_COLD) || isKey(word, ORIGIN_HOT) || isKey(word, ORIGIN_HASEMI) ||
        isKey(word, ORIGIN_TUSERSHELL))
      break;
  }
  const std::string origin = word;
  // The word is kept because finishElement consults it for each element of this type.
  a.TEMPSHELLKIND(k) = origin;
  // A COLD section needs no temperatures, so its unit is closed at once. The return comes before
  // numberofposition(k) is set, which therefore keeps its earlier value.
  if (isKey(origin, ORIGIN_COLD)) {
    UNITS.close(unit);
    return;
  }
  // The temperatures of this origin do not come from the section file, so no positions through the
  // thickness are read.
  if (isKey(origin, ORIGIN_TUSERSHELL)) return;

  // HOT or HASEMI: the positions through the thickness.
  while (!isKey(word, KEY_NUMBER)) word = f.readWord("NUMBER OF POSITIONS");
  f.backspace();
  // NUMBER, OF and POSITIONS: are three separate items, which puts the count at index 3.
  auto it = f.readItems(4, "NUMBER OF POSITIONS: np");
  const int np = f.toInt(it[3], "the number of positions");
  // np bounds the first index of TEMPSHELL, so it is checked before the positions are stored.
  if (np > gp.numbermaxofposition)
    fatal({" ERROR from subr. ELMSHELL.", "   numberofposition(ngs) > numbermaxofposition",
           blanks(20) + fmtI(np, 4) + " > " + fmtI(gp.numbermaxofposition, 4),
           "   Reduce the number of elements on the thickness of the shell", "   for the thermal calculation."});
  if (np < 0) blockRangeError(ROUTINE, "NUMBER OF POSITIONS", "number of positions", np, 0, gp.numbermaxofposition, f);
  a.numberofposition(k) = np;
  listingLines({" THERE ARE " + fmtI(np, 4) + " # OF POSITIONS.", ""});
  // With no positions there is no record of values to read, and the next one is left alone.
  if (np > 0) {
    auto pv = f.readItems(np, "the positions through the thickness");
    // The positions go to column 5 of TEMPSHELL for this type.
    for (int i = 1; i <= np; ++i) a.TEMPSHELL(i, 5, k) = f.toReal(pv[i - 1], "a position through the thickness");
  }
  listingLine(" The positions where the temperature has been calculated are:");
  std::string line;
  for (int i = 1; i <= np; ++i) {
    line += fmtF(a.TEMPSHELL(i, 5, k), 12, 4);
    // Five values make a line, and the last position flushes what is left: 7 positions give a line
    // of 5 and one of 2. Without the second condition the remainder would be lost.
    if (i % 5 == 0 || i == np) {
      listingLine(line);
      line.clear();
    }
  }
  // A HOT file stays open, positioned after its list of positions.
  if (isKey(origin, ORIGIN_HASEMI)) UNITS.close(unit);
}

// The reference frame of the element is built as the first stage of the
// analysis builds it; corners that give none (a quadrilateral that crosses
// itself, a re-entrant or flat corner, a side or diagonal of no length) would
// leave the element without stiffness terms at that corner and the run would
// go on with a wrong structure. Refused here, before the first step.
void checkReferenceFrame(const RecordReader& data, const char* key, const ShellBlockArrays& a, int e) {
  if (!a.COORD.data() || GLOBPAR.NDIM != 3) return;  // a plane model with shells is refused later
  SHELLWORK W;
  LawLog log;
  // Success takes both a true result and no stop in the log; either one alone leads to the message
  // below. W and log are local, so the trial leaves no frame behind.
  if (GEO62A(W, a.COORD, Mat2<const int32_t>(a.NODSHELL), e, log) && !log.stop) return;
  // The diagnostic of the frame as the first stage writes it, then the
  // element and its record.
  std::vector<std::string> lines = log.stopLines;
  // If a stop was raised, its own lines serve as the message. Otherwise the console lines of the
  // log are gathered, less those containing MISTA, and the element number is added.
  if (!log.stop) {
    for (const auto& l : log.lines)
      if (l.console && l.text.find("MISTA") == std::string::npos) lines.push_back(l.text);
    lines.push_back("   Shell element #" + fmtI(e, 6));
  }
  lines.push_back("   The four corners of a shell, given in turn around it, must make a convex");
  lines.push_back("   quadrilateral (no corner of 180 degrees or more, no side or diagonal of length 0).");
  lines.push_back("   " + std::string(key) + " line, record " + std::to_string(data.lastRecordNumber()) +
                  " of the file " + data.name() + ": \"" + data.lastRecord() + "\"");
  // The route recorded with the stop is handed on with the lines, so that fatal can follow it.
  fatal(lines, log.stopRoute);
}

// The last check of a stored element: numbers in range, degrees of freedom,
// its reference frame; then its row.
void finishElement(const RecordReader& data, const char* key, const ShellBlockArrays& a, int e) {
  const GlobPar& gp = GLOBPAR;
  // Nodes are read back from NODSHELL because a generated number may have left the range that its
  // source kept. The range tests precede NDDL(node), which would otherwise be indexed out of
  // bounds.
  for (int p = 1; p <= 4; ++p) {
    const int node = a.NODSHELL(p, e);
    if (node > gp.NNODE)
      fatal({" ERROR from subr. ELEMSHELL.", "   The element #" + fmtI(e, 4) + " has a node # =" + fmtI(node, 5) +
                                                 " which is larger than NNODE =" + fmtI(gp.NNODE, 5)});
    if (node < 1) blockRangeError(ROUTINE, key, "node of element " + std::to_string(e), node, 1, gp.NNODE, data);
    if (a.NDDL.data() && a.NDDL(node) < SHELL_DOF)
      blockDofError(ROUTINE, key, e, node, a.NDDL(node), SHELL_DOF, data);
  }
  const int32_t nodes[4] = {a.NODSHELL(1, e), a.NODSHELL(2, e), a.NODSHELL(3, e), a.NODSHELL(4, e)};
  // Distinct numbers are checked before the frame, so a repeated node is reported as such and not
  // as a bad quadrilateral.
  checkDistinctNodes(ROUTINE, key, e, nodes, data);
  checkReferenceFrame(data, key, a, e);
  // A section of origin TUserShell takes the temperatures of its corners from
  // the nodes of tunel.out.
  if (isKey(a.TEMPSHELLKIND(a.TYPESHELL(e)), ORIGIN_TUSERSHELL))
    for (int p = 1; p <= 4; ++p)
      if (a.NODSHELL(p, e) > TUNEL_NODES)
        blockValueError(ROUTINE, key, "element", std::to_string(e),
                        "has the corner node " + std::to_string(a.NODSHELL(p, e)) + ", beyond the " +
                            std::to_string(TUNEL_NODES) + " nodes of tunel.out that give its temperatures.",
                        data);
  // A section heated by a local fire reads its temperatures from one file per
  // element and in-plane point, which must be nameable.
  if (isKey(a.TEMPSHELLKIND(a.TYPESHELL(e)), ORIGIN_HASEMI))
    checkedPerPointFileName(PointFamily::Shell, e, gp.NGAREA * gp.NGAREA,
                            std::string("the ") + key + " line, record " +
                                std::to_string(data.lastRecordNumber()) + " of " + data.name());
  // The row is printed last, so the listing holds only elements that passed the checks above.
  std::string row = fmtI(e, 5) + "  ";
  for (int p = 1; p <= 4; ++p) row += fmtI(a.NODSHELL(p, e), 6);
  row += fmtI(a.TYPESHELL(e), 6);
  listingLine(row);
}

// An element generated or copied from another takes its nodes and section
// type: the source must have been defined by then.
void checkSourceDefined(const RecordReader& data, const char* key, const char* what,
                        const DefinedElements& defined, int src) {
  // A number outside the block counts as undefined too, so this test also covers a source out of
  // range.
  if (!defined.isDefined(src))
    blockValueError(ROUTINE, key, what, std::to_string(src), "has not been defined yet.", data);
}

void checkElementNumber(const RecordReader& data, const char* key, int e) {
  const GlobPar& gp = GLOBPAR;
  // Called ahead of define, so that a number too large gets this message, which names NSHELL,
  // before define would refuse it.
  if (e > gp.NSHELL)
    fatal({" ERROR from subr. ELEMSHELL.", "   SHELL element # =" + fmtI(e, 6) + " > NSHELL =" + fmtI(gp.NSHELL, 6),
           "   Change NSHELL or verify the SHELL elements in " + dataFileName()});
  if (e < 1) blockRangeError(ROUTINE, key, "element number", e, 1, gp.NSHELL, data);
}

}  // namespace

void ELMSHELL(int32_t& NSECTFILE, const ShellBlockArrays& a, const std::string& BLANK10) {
  const GlobPar& gp = GLOBPAR;
  // Without shells nothing is read, not even the NODOFSHELL record, and NSECTFILE is left as it
  // was.
  if (gp.NSHELL == 0) return;
  RecordReader& data = UNITS.in(UNIT_DATA);

  std::string word = data.readWord("NODOFSHELL");
  if (!isKey(word, "NODOFSHELL")) keywordError(word, "NODOFSHELL");
  listingLines({"", " SHELL ELEMENTS.", " ---------------"});

  // All types are read before any element, since finishElement looks up the origin word of the
  // element's type.
  for (int k = 1; k <= gp.NGEOSHELL; ++k) readSectionType(k, NSECTFILE, a, BLANK10);

  listingLines({"", "  ELEM.    N1    N2    N3    N4   TYPE"});
  // count is how many elements are defined, and last is the number reached by the latest record.
  // GELEM and REPEAT both continue from last, so ELEM lines out of ascending order change where a
  // generation starts.
  int count = 0, last = 0;
  DefinedElements defined(ROUTINE, "shell", gp.NSHELL);
  // define refuses repeated and out-of-range numbers, so count rises only for new ones and the
  // loop ends when all NSHELL are taken.
  while (count < gp.NSHELL) {
    word = data.readWord("ELEM, GELEM or REPEAT");
    if (isKey(word, "ELEM")) {
      data.backspace();
      auto it = data.readItems(7, "ELEM j N1 N2 N3 N4 type");
      int v[6];
      for (int i = 0; i < 6; ++i) v[i] = data.toInt(it[i + 1], "the values of ELEM");
      const int j = v[0], type = v[5];
      // The type is tested before it is stored, because finishElement uses it as an index into
      // TEMPSHELLKIND.
      if (type < 1 || type > gp.NGEOSHELL)
        fatal({" ERROR from subr. ELEMSHELL", "   The element" + fmtI(j, 4) + " has the section type:" + fmtI(type, 3),
               "   This is not valid."});
      checkElementNumber(data, "ELEM", j);
      defined.define(j, "ELEM", data);
      // v[0] is the element number, so the corners N1 to N4 sit at v[1] to v[4] and p serves both
      // sides.
      for (int p = 1; p <= 4; ++p) a.NODSHELL(p, j) = v[p];
      a.TYPESHELL(j) = type;
      count += 1;
      finishElement(data, "ELEM", a, j);
      last = j;
    } else if (isKey(word, "GELEM")) {
      data.backspace();
      auto it = data.readItems(8, "GELEM j N1 N2 N3 N4 type inc");
      const int j = data.toInt(it[1], "the values of GELEM");
      const int inc = data.toInt(it[7], "the values of GELEM");
      // The nodes and type written on the line are converted only to check that they are integers;
      // the generated elements take theirs from element last.
      for (int i = 2; i <= 6; ++i) (void)data.toInt(it[i], "the values of GELEM");
      // At the start of the block last is 0 and there is no element to copy. The range 1..0 passed
      // on is empty for that reason.
      if (j > last && last < 1) blockRangeError(ROUTINE, "GELEM", "element to generate from", last, 1, 0, data);
      if (j > last) checkSourceDefined(data, "GELEM", "element to generate from", defined, last);
      for (int s = 1; s <= j - last; ++s) {
        const int e = last + s;
        checkElementNumber(data, "GELEM", e);
        defined.define(e, "GELEM", data);
        count += 1;
        // Each step adds inc to the four corners. If element 2 holds 1, 2, 12, 11 and inc is 1,
        // GELEM 4 gives element 3 the corners 2, 3, 13, 12 and element 4 the corners 3, 4, 14, 13.
        for (int p = 1; p <= 4; ++p) a.NODSHELL(p, e) = a.NODSHELL(p, last) + s * inc;
        // The type is inherited from element last, unlike a beam GELEM, which takes it from its
        // line.
        a.TYPESHELL(e) = a.TYPESHELL(last);
        finishElement(data, "GELEM", a, e);
      }
      last = j;
    } else if (isKey(word, "REPEAT")) {
      data.backspace();
      auto it = data.readItems(4, "REPEAT nb incN nrep");
      const int nb = data.toInt(it[1], "the values of REPEAT");
      const int incN = data.toInt(it[2], "the values of REPEAT");
      const int nrep = data.toInt(it[3], "the values of REPEAT");
      for (int r = 1; r <= nrep; ++r) {
        for (int s = 1; s <= nb; ++s) {
          // last moves up with each copy, so the source e - nb moves as well. With last = 2 and nb
          // = 2, elements 3 and 4 copy 1 and 2, then 5 copies 3 and ends up with the corners of 1
          // plus 2 * incN.
          const int e = last + 1;
          checkElementNumber(data, "REPEAT", e);
          // A block longer than the elements before it would give a source below 1, such as e = 2
          // with nb = 3, so this is refused before the arrays are read.
          if (e - nb < 1) blockRangeError(ROUTINE, "REPEAT", "element repeated", e - nb, 1, last, data);
          checkSourceDefined(data, "REPEAT", "element repeated", defined, e - nb);
          defined.define(e, "REPEAT", data);
          count += 1;
          for (int p = 1; p <= 4; ++p) a.NODSHELL(p, e) = a.NODSHELL(p, e - nb) + incN;
          a.TYPESHELL(e) = a.TYPESHELL(e - nb);
          finishElement(data, "REPEAT", a, e);
          last = e;
        }
      }
    } else {
      fatal({" ERROR from subr. ELEMSHELL.",
             "   " + pad10(word) + " command encountered instead of 'ELEM', 'GELEM' or 'REPEAT'."});
    }
  }
  // Closes the block by checking each number from 1 to NSHELL, with count used for the wording of
  // the message.
  defined.requireAll(count);
}

}  // namespace torva
