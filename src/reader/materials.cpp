/*
 * Reads the MATERIALS block of the data file into the run's property table, then lets the sections
 * that use the materials be checked against the laws they name. readMaterials goes through the
 * NMAT materials with a single MaterialReader, whose material() picks a branch by name and by run
 * kind, fills one column of PROP, echoes it to the listing and checks physical ranges. Two kinds
 * of material also fill shared tables: USER1 to USER5 write GLOBPAR.usertab, and USER_STEEL writes
 * USERSTEEL from a file of its own. The run flags and NMAT in GLOBPAR must be set beforehand.
 * checkShellMaterials and checkUniaxialMaterials work on the names stored here, so they come after
 * the reading, and the record numbers kept for each name serve their error messages.
 */
#include "reader/materials.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "materials/laws.h"
#include "reader/checks.h"
#include "reader/mattexts.h"
#include "reader/physranges.h"

namespace torva {

namespace {

bool anyOf(const std::string& name, std::initializer_list<std::string_view> keys) {
  for (auto k : keys)
    if (isKey(name, k)) return true;
  return false;
}

// The run kinds of the materials block.
struct Kind {
  // The branches of material() test this flag first, so a run with both thermal and mechanical
  // flags set reads the thermal values.
  bool thermal;      // TEMPERAT (or RESTARTT)
  bool structural;   // STATIC (or STATICCOLD) or DYNAMIC
  bool torsion;      // TORSION
  // Torsion counts as mechanical; the branches that need less data for pure torsion test torsion
  // without structural themselves.
  bool mechanical() const { return structural || torsion; }
};

// One object serves the whole block: material() sets imat and name, and the helpers below act on
// that current material. The names, the user steel table and its count are references to the
// caller's data, which must outlive the reader.
class MaterialReader {
 public:
  MaterialReader(std::vector<std::string>& names, Mat2<double> prop, std::vector<double>& usersteel,
                 int32_t& nt)
      : MATNAME(names), PROP(prop), USERSTEEL(usersteel), NTUSERSTEEL(nt), in(UNITS.in(UNIT_DATA)) {
    const GlobPar& G = GLOBPAR;
    kind = {G.TEMPERAT || G.RESTARTT, G.STATIC || G.DYNAMIC, G.TORSION};
  }

  void material(int i);
  std::size_t nameRecord() const { return nameRecord_; }

 private:
  std::vector<std::string>& MATNAME;
  // A view held by value: writing through it changes the caller's table, one column per material
  // and one row per slot.
  Mat2<double> PROP;
  std::vector<double>& USERSTEEL;
  int32_t& NTUSERSTEEL;
  RecordReader& in;
  Kind kind{};
  // Number of the current material, counted from 1; 0 until material() has been called.
  int imat = 0;
  std::string name;
  std::size_t nameRecord_ = 0;

  // Slots count from 1 and the result is a reference, so reading and assigning P(s) both act on
  // the current column.
  double& P(int slot) { return PROP(slot, imat); }
  Vec1<const double> column() { return Vec1<const double>(PROP.col(imat).data(), PROP.n1); }
  std::string head() const { return "   " + fmtI(imat, 2) + " " + name; }

  // One free-format read of the values into the slots, in this order.
  void readSlots(std::initializer_list<int> slots) {
    // The number of slots fixes how many values are requested. Slots not listed keep what PROP
    // already held, since nothing here clears the column.
    const auto it = in.readItems(static_cast<int>(slots.size()), "the values of material " + name);
    int k = 0;
    for (int s : slots) P(s) = in.toReal(it[k++], "a value of material " + name);
  }
  void readRange(int first, int last) {
    const auto it = in.readItems(last - first + 1, "the values of material " + name);
    for (int s = first; s <= last; ++s) P(s) = in.toReal(it[s - first], "a value of material " + name);
  }

  // Formats the text with the column as it stands at the call. A derived value must therefore be
  // computed before the echo to appear in the listing, and a conversion done afterwards leaves the
  // value printed as it was given.
  void echo(int text) {
    listingLines({"", head()});
    for (const auto& l : materialText(text)) listingLine(formatTextLine(l, column()));
  }
  // The generic echo: the name and PROP(1..8) on two lines.
  void echoGeneric() {
    std::string l1 = head(), l2 = blanks(16);
    for (int s = 1; s <= 4; ++s) l1 += "  " + fmtE(P(s), 10, 4);
    for (int s = 5; s <= 8; ++s) l2 += "  " + fmtE(P(s), 10, 4);
    listingLines({"", l1, l2});
  }
  void peakStrainLine() {
    // The sign of slot 5 selects the line: negative, zero and positive each have their own text.
    listingLine(P(5) < 0.0 ? PEAK_STRAIN_MIN : P(5) == 0.0 ? PEAK_STRAIN_REC : PEAK_STRAIN_MAX);
  }
  // Overwrites slot 1 from the strength in slot 3, which must be read first. With factor 1.5 and a
  // strength of 30e6 the result is 45e6 / 0.0025 = 1.8e10.
  void modulusFromStrength(double factor) { P(1) = factor * P(3) / 0.0025; }
  // A value of slot `slot` outside the physical range of q ends the run at
  // the record it was read from.
  void range(int slot, Quantity q) {
    // Trailing blanks are dropped from a copy, so the error message shows the bare name while the
    // stored name stays unchanged.
    std::string key = name;
    while (!key.empty() && key.back() == ' ') key.pop_back();
    // The reader is passed along to locate the value, so a range check belongs before the next
    // record is read from the data file.
    checkPhysical("DONNEE", key, "material " + std::to_string(imat), q, P(slot), in);
  }
  // The fire boundary values every material with thermal properties carries:
  // convection on the hot and the cold faces, emissivity.
  void boundaryRanges() {
    range(6, Quantity::Convection);
    range(7, Quantity::Convection);
    range(8, Quantity::Emissivity);
  }
  void checkYield() {
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values.
    if (!(P(3) > 0.0)) fatal({" ERROR from subr. DONNEE.", "   The yield strength must be positive."});
  }

  // Thermal data of the EN concretes: density, the choice of conductivity
  // curve, water content and the fire boundary values.
  void enConcreteRanges() {
    range(3, Quantity::Density);
    range(4, Quantity::ConductivityBound);
    range(5, Quantity::WaterContent);
    boundaryRanges();
  }

  void userThermal();
  void timberDirections();
  void readUserSteel();
};

// The nine values after the name record mix three things: the first row of the table (4 values),
// slots 5 to 8, and the reversibility flag. The remaining rows follow with 4 values each, and the
// table goes to GLOBPAR.usertab rather than to PROP.
void MaterialReader::userThermal() {
  // The name record holds the number of temperatures of the table.
  in.backspace();
  // material() has taken just the name from this record, hence the step back: the record is read
  // again as name and count.
  const auto rec = in.readItems(2, "the name of material " + name + " and its number of temperatures");
  const int ntemp = in.toInt(rec[1], "the number of temperatures of material " + name);
  // The fifth character of the name is the table number: USER3 gives 3, the last index of usertab.
  const int k = name[4] - '0';
  const auto it = in.readItems(9, "the values of material " + name);
  for (int s = 1; s <= 8; ++s) P(s) = in.toReal(it[s - 1], "a value of material " + name);
  const double R = in.toReal(it[8], "the reversibility flag of material " + name);
  // These checks come before the table rows are read, while the reader is still at the values
  // being checked.
  range(5, Quantity::WaterContent);
  boundaryRanges();
  const int nmax = 20;
  // Checked before anything is stored in usertab, because ntemp bounds the row index of the loops
  // below.
  if (ntemp < 1 || ntemp > nmax)
    fatal({" ERROR from subroutine DONNEE.",
           "   The material " + name + " has been declared and the number",
           "   of temperatures where the properties will be described",
           "   is given as" + fmtI(ntemp, 6) + " in the data.",
           "   This value should belong to [1," + fmtI(nmax, 2) + "]."});
  GlobPar& G = GLOBPAR;
  // The first row has to be copied out before slot 1 is reused for the flag on the next line.
  for (int q = 1; q <= 4; ++q) G.usertab(1, q, k) = P(q);
  P(1) = R;
  // Starts at 2 because row 1 came with the slot values; a table of one temperature reads nothing
  // more.
  for (int r = 2; r <= ntemp; ++r) {
    const auto row = in.readItems(4, "a row of the table of material " + name);
    for (int q = 1; q <= 4; ++q) G.usertab(r, q, k) = in.toReal(row[q - 1], "a value of the table of " + name);
  }
  // The sign of the flag selects the text, with zero counted among the non-negative values.
  echo(R >= 0.0 ? 3 : 4);
  // The first printed line repeats the layout of the data: row 1 of the table followed by slots 5
  // to 8. The later lines hold 4 columns.
  std::string first;
  for (int q = 1; q <= 4; ++q) first += fmtF(G.usertab(1, q, k), 10, 2);
  for (int s = 5; s <= 8; ++s) first += fmtF(P(s), 10, 2);
  listingLine(first);
  for (int r = 2; r <= ntemp; ++r) {
    std::string line;
    for (int q = 1; q <= 4; ++q) line += fmtF(G.usertab(r, q, k), 10, 2);
    listingLine(line);
  }
}

// Turns the values as given into the ones kept: moisture as a fraction, dry density, and three
// orthonormal axes in slots 9 to 17, the grain first. It works in place, so a second call on the
// same column would convert the moisture and density again.
void MaterialReader::timberDirections() {
  const double w = P(5) / 100.0;
  P(5) = w;
  // Removes the water from the density: 450 at 12 percent moisture becomes 450 / 1.12, about
  // 401.8. It needs the fraction, so it follows the division by 100.
  P(3) = P(3) / (1.0 + w);
  const double g0 = std::sqrt(P(9) * P(9) + P(10) * P(10) + P(11) * P(11));
  // A zero vector has no direction and would divide by zero below; the negated test also stops a
  // NaN.
  if (!(g0 > 0.0))
    fatal({" ERROR from subr. DONNEE.",
           "   The direction of the grain of material" + fmtI(imat, 3) + " (" + name + ") is zero."});
  for (int s = 9; s <= 11; ++s) P(s) /= g0;
  const double g[3] = {P(9), P(10), P(11)};
  // Second axis: the grain crossed with X, or with Y when the grain runs along X.
  double a[3] = {0.0, g[2], -g[1]};
  // The single-precision 0.001 widened to double, which differs slightly from the double literal.
  const double tiny = double(0.001f);
  // All three components are small when the grain is nearly parallel to X, where the first product
  // loses its direction. For a grain of (1, 0, 0) the replacement gives a second axis (0, 0, 1)
  // and then a third axis (0, -1, 0).
  if (std::fabs(a[0]) < tiny && std::fabs(a[1]) < tiny && std::fabs(a[2]) < tiny) {
    a[0] = -g[2];
    a[1] = 0.0;
    a[2] = g[0];
  }
  // The product of two unit vectors has the sine of their angle as its length, so it must be
  // scaled to length 1.
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (int c = 0; c < 3; ++c) P(12 + c) = a[c] / la;
  const double b[3] = {P(12), P(13), P(14)};
  // Grain crossed with the second axis. Both are unit vectors at right angles, so the result needs
  // no scaling.
  P(15) = g[1] * b[2] - g[2] * b[1];
  P(16) = g[2] * b[0] - g[0] * b[2];
  P(17) = g[0] * b[1] - g[1] * b[0];
}

// Expects a heading record, a label with the number of temperatures, one record that is skipped,
// then one row of 5 values per temperature. Each USER_STEEL material of a mechanical run reads the
// file again into the same table.
void MaterialReader::readUserSteel() {
  // The table of the user steel law: a file of the working directory, opened
  // read-only by its literal name.
  if (!UNITS.openInput(UNIT_AUX, besideData("user_steel.txt")))
    fatal({" ERROR from subroutine DONNEE.", "   Cannot open the file 'USER_STEEL.TXT'."});
  RecordReader& f = UNITS.in(UNIT_AUX);
  if (!f.readRecord()) f.inputError("the heading record of user_steel.txt");
  const auto it = f.readItems(2, "a label and the number of temperatures");
  // The label in front of the count is read but not used.
  const int nt = f.toInt(it[1], "the number of temperatures of user_steel.txt");
  NTUSERSTEEL = nt;
  // The capacity of the table is also its leading dimension, so the bound on nt keeps a row from
  // running into the next column.
  const int nmax = GLOBPAR.IDIMTIMESTEP;
  if (nt <= 0)
    fatal({"", " ERROR from subroutine DONNEE.",
           "   The number of temperatures cannot be <= 0 in the file \"user_steel.txt\".",
           "   TORVA found the value" + fmtI(nt, 4) + " in the file."});
  if (nt > nmax)
    fatal({"", " ERROR from subroutine DONNEE.",
           "   The number of temperatures cannot be >" + fmtI(nmax, 4) + " in the file \"user_steel.txt\".",
           "   TORVA found the value" + fmtI(nt, 4) + " in the file."});
  if (!f.readRecord()) f.inputError("the record before the table of user_steel.txt");
  // A view of the caller's vector with nmax rows and 5 columns. The vector must already hold at
  // least 5 * nmax values, because it is not resized here.
  Mat2<double> table(USERSTEEL.data(), nmax, 5);
  for (int j = 1; j <= nt; ++j) {
    const auto row = f.readItems(5, "a row of 5 values of user_steel.txt");
    for (int c = 1; c <= 5; ++c) table(j, c) = f.toReal(row[c - 1], "a value of user_steel.txt");
  }
  // Frees the auxiliary unit for its next user.
  UNITS.close(UNIT_AUX);
}

// The branches share one pattern: read the slots, derive what depends on them, echo, then check
// ranges. That order keeps derived values in the listing and prints a material before a range
// check can stop the run on it. An unknown name ends the run.
void MaterialReader::material(int i) {
  imat = i;
  name = in.readWord("a material name");
  // Taken at once, since reading the values moves the reader to later records.
  nameRecord_ = in.lastRecordNumber();
  MATNAME[i - 1] = name;
  const bool th = kind.thermal, mech = kind.mechanical(), str = kind.structural;

  if (isKey(name, "INSULATION")) {
    if (th) {
      readRange(2, 8);
      echo(1);
      range(2, Quantity::Conductivity);
      range(3, Quantity::SpecificHeat);
      range(4, Quantity::Density);
      range(5, Quantity::WaterContent);
      boundaryRanges();
    } else {
      // Outside thermal runs this material has no values to read: the name record stands alone in
      // the data.
      echo(2);
    }
  } else if (anyOf(name, {"USER1", "USER2", "USER3", "USER4", "USER5"})) {
    if (th) userThermal();
    else echo(5);
  } else if (isKey(name, "C_GYPSUM")) {
    if (th) { readRange(6, 8); echo(6); boundaryRanges(); }
    else echo(2);
  } else if (isKey(name, "X_GYPSUM")) {
    readRange(6, 8);
    echo(th ? 7 : 2);
    if (th) boundaryRanges();
  } else if (isKey(name, "ELASTIC")) {
    if (th)
      fatal({"", head(), " ERROR from subroutine DONNEE.", "   This material is ELASTIC.",
             "   This is not an admissible material in a thermal calculation."});
    readRange(1, 2);
    echo(8);
    range(1, Quantity::YoungModulus);
  } else if (anyOf(name, {"CALCONCEC2", "SILCONCEC2"})) {
    if (th) { readRange(5, 8); echo(9); range(5, Quantity::WaterContent); boundaryRanges(); }
    else {
      readRange(2, 5);
      // Slot 1 is not in the data for this law, so it is derived before the echo that prints the
      // column.
      modulusFromStrength(1.5);
      echo(10);
      peakStrainLine();
      range(3, Quantity::CompressiveStrength);
    }
  } else if (anyOf(name, {"CALCONC_EN", "SILCONC_EN", "CALCONC_PR", "SILCONC_PR"})) {
    const bool pr = anyOf(name, {"CALCONC_PR", "SILCONC_PR"});
    // The list gives the order in the data: slot 4, the choice of conductivity curve, comes last
    // on input although it is stored between density and water content. The kept slot order
    // matches the other thermal materials, which lets boundaryRanges() work on slots 6 to 8.
    if (th) { readSlots({3, 5, 6, 7, 8, 4}); echo(11); enConcreteRanges(); }
    else if (pr) { readRange(2, 5); modulusFromStrength(1.5); echo(13); range(3, Quantity::CompressiveStrength); }
    else { readRange(2, 4); modulusFromStrength(1.5); echo(12); range(3, Quantity::CompressiveStrength); }
  } else if (anyOf(name, {"SILCON_ETC", "CALCON_ETC"})) {
    if (th) { readSlots({3, 5, 6, 7, 8, 4}); echo(14); enConcreteRanges(); }
    else { readRange(2, 4); modulusFromStrength(2.0); echo(15); range(3, Quantity::CompressiveStrength); }
  } else if (isKey(name, "LWCONCEC2")) {
    if (th) fatal({freeLine("LWCONCEC2 NOT PROGRAMMED FOR THERMAL CALC.")});
    readRange(2, 4);
    modulusFromStrength(1.5);
    echo(16);
    range(3, Quantity::CompressiveStrength);
  } else if (isKey(name, "PARABCONC")) {
    readRange(1, 6);
    // Slot 5 divides the strength just below, so zero has to stop the run first.
    if (P(5) == 0.0)
      fatal({"", " ERROR from subr. DONNEE.",
             "   The 5th parameter (eps1) cannot be 0 in material PARABCONC."});
    // Replaces the value read into slot 1. With a strength of 30e6 and a strain of 0.002 the
    // modulus is 3e10.
    P(1) = 2.0 * P(3) / P(5);
    echo(17);
  } else if (anyOf(name, {"STEELEC3", "STEELEC3EP", "STEELEC3SH", "STEELEC3DC", "STEELEC2",
                          "STEELEC2EP"})) {
    if (th) { readRange(6, 8); echo(18); boundaryRanges(); }
    else if (kind.torsion && !str) { readRange(1, 2); echo(19); range(1, Quantity::YoungModulus); }
    else {
      readRange(1, 5);
      echo(20);
      listingLines({isKey(name, "STEELEC3SH") ? HARDENING_YES : HARDENING_NO, ""});
      if (anyOf(name, {"STEELEC3EP", "STEELEC2EP"}))
        for (const char* l : noDescendingBranchWarning()) listingLine(l);
      checkYield();
      range(1, Quantity::YoungModulus);
    }
  } else if (isKey(name, "STEEL_WPB")) {
    if (th) { readRange(6, 8); echo(21); boundaryRanges(); }
    else if (kind.torsion && !str) { readRange(1, 2); echo(22); range(1, Quantity::YoungModulus); }
    else { readRange(1, 5); echo(23); range(1, Quantity::YoungModulus); }
  } else if (anyOf(name, {"STEELEC3EN", "STEELEC2EN"})) {
    if (th) { readRange(6, 8); echo(24); boundaryRanges(); }
    else if (kind.torsion && !str) { readRange(1, 2); echo(25); range(1, Quantity::YoungModulus); }
    else { readRange(1, 5); echo(26); checkYield(); range(1, Quantity::YoungModulus); }
  } else if (anyOf(name, {"SLS1.4301", "SLS1.4401", "SLS1.4404", "SLS1.4571", "SLS1.4003",
                          "SLS1.4462", "SLS1.4311"})) {
    if (th) { readRange(6, 8); echo(27); boundaryRanges(); }
    else { readRange(1, 4); echo(28); checkYield(); range(1, Quantity::YoungModulus); }
  } else if (anyOf(name, {"SS1.43012D", "SS1.44012D", "SS1.44042D", "SS1.45712D", "SS1.40032D",
                          "SS1.44622D"})) {
    readRange(1, 6);
    echo(29);
    // This law and the plane-stress laws that follow read the same slots in every run kind; the
    // range check is kept for mechanical runs.
    if (mech) range(1, Quantity::YoungModulus);
  } else if (isKey(name, "ELPLANESTR")) {
    readRange(1, 3);
    echo(30);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (isKey(name, "PLSTRVML")) {
    readRange(1, 4);
    echo(31);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (isKey(name, "STEELEC32D")) {
    readRange(1, 5);
    echo(32);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (anyOf(name, {"SILCONC2D", "CALCONC2D"})) {
    readRange(2, 5);
    modulusFromStrength(1.5);
    echo(33);
    peakStrainLine();
    if (mech) range(3, Quantity::CompressiveStrength);
  } else if (isKey(name, "VMRANK2D")) {
    readRange(2, 4);
    modulusFromStrength(1.5);
    echo(34);
    if (mech) range(3, Quantity::CompressiveStrength);
  } else if (isKey(name, "BLPLSTRVM")) {
    readRange(1, 4);
    echo(35);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (isKey(name, "BLPLSTRDP")) {
    readRange(1, 5);
    echo(36);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (anyOf(name, {"AL6061_T6", "AL6063_T6", "AL5083_O", "AL5083_H12"})) {
    if (th) { readRange(6, 8); echo(37); boundaryRanges(); }
    else { readRange(2, 4); echo(38); P(4) = P(4) / 100.0; }
  } else if (isKey(name, "WOODEC5")) {
    if (th) {
      // Nine values: the six of the EN concretes in the same order, then the three components of
      // the grain direction.
      readSlots({3, 5, 6, 7, 8, 4, 9, 10, 11});
      echo(39);
      range(3, Quantity::Density);
      range(5, Quantity::MoisturePercent);
      boundaryRanges();
      // Must stay last: the range check on slot 5 expects a percentage and the echo prints the
      // input values, while this call converts both moisture and density.
      timberDirections();
    } else {
      readRange(1, 4);
      echo(40);
      range(1, Quantity::YoungModulus);
    }
  } else if (isKey(name, "USER_STEEL")) {
    if (th) { readRange(6, 8); echo(41); boundaryRanges(); }
    else { readRange(1, 5); echo(42); range(1, Quantity::YoungModulus); readUserSteel(); }
  } else if (isKey(name, "PSTEELA16")) {
    if (th) { readRange(6, 8); echo(43); boundaryRanges(); }
    else { readRange(1, 5); echo(44); checkYield(); range(1, Quantity::YoungModulus); }
  } else if (anyOf(name, {"STEELEC33D", "STEELEC23D"})) {
    readRange(6, 7);
    if (th) {
      if (P(6) == 0.0) P(6) = 25.0;
      if (P(7) == 0.0) P(7) = 9.0;
      if (P(8) == 0.0) P(8) = 0.5;
    }
    echoGeneric();
    if (th) boundaryRanges();
  } else if (anyOf(name, {"SILCO_COLD", "CALCO_COLD"})) {
    const bool sil = isKey(name, "SILCO_COLD");
    // This law has no thermal branch, so the run stops before any value is read.
    if (th)
      fatal({"", " ERROR from subroutine DONNEE.",
             std::string("   The Material ") + (sil ? "SILCO_COLD" : "CALCO_COLD") +
                 " is only for structural analyses at room temperatures."});
    readRange(2, 3);
    const double factor = sil ? 23100000026.158203 : 20789999593.462402;
    // The strength is scaled to a multiple of 10e6 before the power is taken. For SILCO_COLD at
    // 30e6 this is 3 to the power 0.3, about 1.39, giving a modulus near 3.21e10.
    P(1) = factor * std::pow((P(3) / 1.0e6) / 10.0, double(0.3f));
    // The record supplies slots 2 and 3 only, so slot 4 is set explicitly.
    P(4) = 0.0;
    echo(sil ? 45 : 46);
    range(3, Quantity::CompressiveStrength);
  } else if (anyOf(name, {"MYCALCON3D", "MYSILCON3D"})) {
    readRange(1, 8);
    // All eight slots are read, but the value given for slot 1 is replaced here, in thermal runs
    // too.
    modulusFromStrength(1.5);
    // Torsion runs take the defaults of the structural runs: only the carbon
    // steels tell the two apart.
    if (mech) {
      if (P(5) == 0.0) P(5) = 46.0;
      // A negative slot 4 asks for a value derived from the strength, while zero is kept as given.
      // At 30e6 the result is 300000 * 30^(2/3), about 2.9e6.
      if (P(4) < 0.0) P(4) = 300000.0 * std::pow(P(3) / 1.0e6, 2.0 / 3.0);
    }
    if (th) {
      // Zero in slots 6 to 8 means that the default is wanted. The defaults are set before the
      // echo and the range checks, so both see the values used.
      if (P(6) == 0.0) P(6) = 25.0;
      if (P(7) == 0.0) P(7) = 9.0;
      if (P(8) == 0.0) P(8) = 0.56;
    }
    echoGeneric();
    if (th) boundaryRanges();
  } else if (isKey(name, "BILIN")) {
    readRange(1, 4);
    echo(47);
    if (mech) range(1, Quantity::YoungModulus);
  } else if (isKey(name, "RAMBOSGOOD")) {
    readRange(1, 5);
    echoGeneric();
    if (mech) range(1, Quantity::YoungModulus);
  } else {
    fatal({" ERROR from subr. DONNEE.", "   \"" + name + "\" is not a defined material."},
          Route::ConsoleThenListing);
  }
}

}  // namespace

// The block must start with its keyword; the materials then follow in number order, from 1 to
// NMAT.
void readMaterials(std::vector<std::string>& MATNAME, Mat2<double> PROP,
                   std::vector<double>& USERSTEEL, int32_t& NTUSERSTEEL,
                   std::vector<std::size_t>* NAMERECORD) {
  RecordReader& in = UNITS.in(UNIT_DATA);
  const std::string word = in.readWord("MATERIALS");
  if (!isKey(word, "MATERIALS"))
    fatal({" ERROR from subr. DONNEE.",
           "   \"" + word + "\" command encountered instead of \"MATERIALS\"."});
  listingLines({"", "  MATERIALS.", "  ----------", ""});
  // Stays 0 unless a USER_STEEL material is read in a run that is not thermal.
  NTUSERSTEEL = 0;
  MaterialReader reader(MATNAME, PROP, USERSTEEL, NTUSERSTEEL);
  // A negative NMAT is taken as 0, because the cast would otherwise turn it into a huge size.
  // NAMERECORD may be null when the caller does not want the record numbers.
  if (NAMERECORD) NAMERECORD->assign(static_cast<std::size_t>(std::max(GLOBPAR.NMAT, 0)), 0);
  for (int i = 1; i <= GLOBPAR.NMAT; ++i) {
    reader.material(i);
    // Fetched right after each material, since the reader keeps just the latest number.
    if (NAMERECORD) (*NAMERECORD)[static_cast<std::size_t>(i - 1)] = reader.nameRecord();
  }
}

// The first material of each shell section type must be one of the plane-stress names listed
// below; the rebar materials of the same table are the concern of checkUniaxialMaterials.
void checkShellMaterials(const std::vector<std::string>& MATNAME,
                         const std::vector<int32_t>& MATSHELL) {
  const GlobPar& G = GLOBPAR;
  const int ng = G.NGEOSHELL;
  for (int g = 1; g <= ng; ++g) {
    const int m = MATSHELL[static_cast<std::size_t>(g - 1)];  // column 1 of (NGEOSHELL, ...)
    // Has to precede the lookup, which uses m - 1 as an index into the names.
    checkIndex("DONNEE", "shell section material", m, 1, G.NMAT);
    const std::string& name = MATNAME[static_cast<std::size_t>(m - 1)];
    if (!anyOf(name, {"STEELEC32D", "ELPLANESTR", "PLSTRVML", "BLPLSTRVM", "SILCONC2D", "CALCONC2D",
                      "BLPLSTRDP", "VMRANK2D", "SS1.43012D", "SS1.44012D", "SS1.44042D",
                      "SS1.45712D", "SS1.40032D", "SS1.44622D"}))
      fatal({"", " ERROR from subr. DONNEE.",
             "   The material type used for the shell type number" + fmtI(g, 5) + " is \"" + name +
                 "\".",
             "   This material is not a plane stress model.",
             "   Please see the manual for valid 2D material names."});
  }
}

// Applies to static and dynamic runs only. It stops at the first fibre, rebar layer or truss group
// whose material has no uniaxial law, naming both the point and the record where the material was
// declared.
void checkUniaxialMaterials(const std::vector<std::string>& MATNAME, const UniaxialPoints& points,
                            const std::vector<std::size_t>& NAMERECORD) {
  const GlobPar& G = GLOBPAR;
  if (!(G.STATIC || G.DYNAMIC)) return;
  const auto refuse = [&](int m, const std::string& point, const char* kind) {
    const std::string& name = MATNAME[static_cast<std::size_t>(m - 1)];
    const Law law = lawOfName(name);
    // Tells the user why the law was refused: it is plane-stress, the name maps to no law, or the
    // law lacks a uniaxial branch.
    const char* what = familyOf(law) == LawFamily::PlaneStress ? "a plane-stress law"
                       : law == Law::Unknown                     ? "a name without a law"
                                                                 : "a law without a uniaxial branch";
    // General wording for the case where the data unit is no longer open as input.
    std::string where = "the data file";
    if (UNITS.isInput(UNIT_DATA)) where = UNITS.in(UNIT_DATA).name();
    // The record is given as 0 when NAMERECORD is too short to hold this material.
    const std::size_t rec = m <= static_cast<int>(NAMERECORD.size()) ? NAMERECORD[static_cast<std::size_t>(m - 1)] : 0;
    fatal({freeLine("THE MATERIAL \"" + pad10(name) + "\"  IS NOT DEFINED IN MATER2"),
           "   " + point + " has the material" + fmtI(m, 4) + ", " + what + ":",
           std::string("   ") + kind + " needs a uniaxial law (no plane-stress or 3D law).",
           "   The name of material" + fmtI(m, 4) + " is record " + std::to_string(rec) + " of the file " + where +
               "."});
  };
  // Guards the index into MATNAME: numbers outside 1 to NMAT are passed over by this check.
  const auto known = [&](int m) { return m >= 1 && m <= G.NMAT; };
  // Walk order of the points: beam fibres, shell rebars, trusses.
  const long ntypes = std::min<long>(points.NFIBERBEAM.size(), G.NBEAM > 0 ? points.MATFIB.n2 : 0);
  for (long t = 1; t <= ntypes; ++t)
    for (int j = 1; j <= std::min<long>(points.NFIBERBEAM(t), points.MATFIB.n1); ++j) {
      const int m = points.MATFIB(j, t);
      if (known(m) && !hasUniaxialLaw(lawOfName(MATNAME[static_cast<std::size_t>(m - 1)])))
        refuse(m, "Fibre " + std::to_string(j) + " of the beam section type " + std::to_string(t), "A beam fibre");
    }
  // A view without data means there is no shell table to walk.
  if (points.MATSHELL.data() && G.NSHELL > 0)
    for (long g = 1; g <= points.MATSHELL.n1; ++g)
      for (int k = 1; k <= std::min<long>(points.MATSHELL(g, 2), points.MATSHELL.n2 - 2); ++k) {
        // Column 2 of a row holds the number of rebar layers and their materials start at column
        // 3. With 3 layers, columns 3, 4 and 5 are read, which is why the loop is capped at n2 -
        // 2.
        const int m = points.MATSHELL(g, 2 + k);
        if (known(m) && !hasUniaxialLaw(lawOfName(MATNAME[static_cast<std::size_t>(m - 1)])))
          refuse(m, "Rebar layer " + std::to_string(k) + " of the shell section type " + std::to_string(g),
                 "A rebar layer");
      }
  // With no truss elements the bound is 0 and the groups are not examined.
  for (long g = 1; g <= std::min<long>(points.IMATTRUSS.size(), G.NTRUSS > 0 ? G.NGEOTRUSS : 0); ++g) {
    const int m = points.IMATTRUSS(g);
    if (known(m) && !hasUniaxialLaw(lawOfName(MATNAME[static_cast<std::size_t>(m - 1)])))
      refuse(m, "The truss group " + std::to_string(g), "A truss");
  }
}

}  // namespace torva
