// Section temperature files: the one place where the layout of their heads,
// their origin words, the unit numbering of the files a structural run opens
// and the names of the per-point files of localised fires are fixed.
//
// Writers (the solid block of a thermal or torsion run, the node block of a
// shell-section thermal run, the solid element's first pass, the driver, the
// torsion analysis) and readers (the beam, shell, solid and truss blocks, the
// step-loop temperature readers) all take the records and words from here, so
// that a file written by one run is read back by the next.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torva {

struct GlobPar;

// ---------------------------------------------------------------------------
// Unit numbering. The element blocks of a structural run open their section
// files on 15 + NSECTFILE, the counter being raised first (so the first file is
// on unit 16), in the order beams, shells, solid file, truss groups. The
// step-loop readers start a counter at SECTFILE_UNIT_BASE and raise it in the
// same order.
inline constexpr int SECTFILE_UNIT_BASE = 15;
inline int sectFileUnit(int32_t nsectfile) { return SECTFILE_UNIT_BASE + nsectfile; }
// NSECTFILE += 1; returns the unit of the file that takes that number.
int nextSectFileUnit(int32_t& NSECTFILE);

// ---------------------------------------------------------------------------
// Keywords of the heads, as a free-format word read gives them (compare with
// isKey, exact over 10 characters).
inline constexpr std::string_view KEY_NFIBERBEAM = "NFIBERBEAM";
inline constexpr std::string_view KEY_FIBERS = "FIBERS";
inline constexpr std::string_view KEY_NODELINE = "NODELINE";
inline constexpr std::string_view KEY_YC_ZC = "YC_ZC";
inline constexpr std::string_view KEY_WARPING = "w";   // opens the torsion block
inline constexpr std::string_view KEY_GJ = "GJ=";
inline constexpr std::string_view KEY_NUMBER = "NUMBER";  // " NUMBER OF POSITIONS:"
inline constexpr std::string_view KEY_TIME = "TIME=";     // opens a time block

// ---------------------------------------------------------------------------
// Origin words: the first value of the record that ends a head, telling a
// structural reader where the section's temperatures come from.
inline constexpr std::string_view ORIGIN_HOT = "HOT";
inline constexpr std::string_view ORIGIN_HASEMI = "HASEMI";
inline constexpr std::string_view ORIGIN_CFD = "CFD";
inline constexpr std::string_view ORIGIN_COLD = "COLD";
inline constexpr std::string_view ORIGIN_COLD_LOWER = "cold";  // beam reader only
inline constexpr std::string_view ORIGIN_TUSERSHELL = "TUserShell";  // shell reader only

// The origin word as written: right-aligned in 10 columns ("       HOT").
std::string originRecord(std::string_view word);
// The origin word a thermal run writes in its beam section file: HOT with
// MAKE.TEM, HASEMI with MAKE.TEMHA, CFD with MAKE.TEMCD; no value otherwise.
std::optional<std::string> beamOriginRecord(const GlobPar& g);
// The same for a shell section file (MAKE.TSH, MAKE.TSHHA, MAKE.TSHCD).
std::optional<std::string> shellOriginRecord(const GlobPar& g);
// The last record of a torsion file: "      COLD".
std::string torsionOriginRecord();

// Slab sections of origin TUserShell take the node temperatures of a thermal
// run's listing, tunel.out, which holds this many nodes; the corners of their
// elements are numbers of those nodes.
inline constexpr int TUNEL_NODES = 7864;

// ---------------------------------------------------------------------------
// Head of a beam section file (TEMHEADER), four records:
//   "  NFIBERBEAM" I6 / "      FIBERS" / "  NODELINE" 2E12.4 / "     YC_ZC" 2E12.4
std::string temHeaderFiberCount(int32_t nfibers);
std::string temHeaderFibers();
std::string temHeaderNodeLine(double yo, double zo);
std::string temHeaderYcZc(double yc, double zc);
std::vector<std::string> temHeaderRecords(int32_t nfibers, double yo, double zo, double yc,
                                          double zc);
void writeTemHeader(std::ostream& out, int32_t nfibers, double yo, double zo, double yc,
                    double zc);
// Fibre count of a section of NSOLID elements with NSYMAXES - 1 symmetry axes:
// every element stands for itself and its 2^(NSYMAXES-1) - 1 mirror images.
int32_t sectionFiberCount(int32_t nsolid, int32_t nsymaxes);

// One fibre record (FIBERREC): y, z, area (3E14.6), the material number of the
// thermal model (I4), the fifth value (E14.6): 60 characters.
std::string fiberRecord(double y, double z, double area, int32_t mat, double fifth);
// The same without the fifth value (a three-dimensional body writes none).
std::string fiberRecord(double y, double z, double area, int32_t mat);

// ---------------------------------------------------------------------------
// Torsion block of a torsion file, between the fibre records' time-0 heading
// and the origin word: "         w", one record per fibre (3F12.6, I5; the
// first value is the warping value), the virtual-work line, "     GJ= " E12.5,
// an empty record, then torsionOriginRecord().
std::string torsionWarpingHeadRecord();
std::string torsionFiberRecord(double w, double v2, double v3, int32_t i);
std::string torsionVirtualWorkRecord();
std::string torsionGJRecord(double gj);
// The records the torsion analysis writes (3F12.6): per element the mean
// warping and the two gradient terms dw/dz, dw/dy; per mirror image of it the
// signed mean warping alone. A reader takes the first value of each.
std::string torsionElementRecord(double w, double dwdz, double dwdy);
std::string torsionMirrorRecord(double w);

// ---------------------------------------------------------------------------
// Head of a shell section file written at the end of the node block of a
// thermal run with MAKE.TSH, MAKE.TSHHA or MAKE.TSHCD: the origin word,
// " POSITIONS OF THE NODES.", " =======================",
// " NUMBER OF POSITIONS:" I4, then the positions 8 per record in E12.4.
inline constexpr int32_t SHELL_POSITIONS_PER_RECORD = 8;
std::vector<std::string> shellHeadRecords(std::string_view originRec,
                                          std::span<const double> positions);
void writeShellHead(std::ostream& out, std::string_view originRec,
                    std::span<const double> positions);

// ---------------------------------------------------------------------------
// Per-point files of localised fires: 'b' (beams, ".tem") or 's' (shells,
// ".tsh"), the element number in 4 digits with leading zeros, '_', the point
// number in 1 digit: b0007_2.tem, s1234_1.tsh. Only elements 1..9999 and points
// 1..9 can be named.
inline constexpr int32_t PERPOINT_MAX_ELEMENT = 9999;
inline constexpr int32_t PERPOINT_MAX_POINT = 9;
enum class PointFamily { Beam, Shell };
bool perPointNameFits(int32_t element, int32_t point);
// The name; no value when element or point is outside the fixed widths.
std::optional<std::string> perPointFileName(PointFamily fam, int32_t element, int32_t point);
// Refuses at reading an element or point number that its per-point file could
// not be named by: a fatal error naming what was being read (keyword or
// record) and the value. Returns the name.
std::string checkedPerPointFileName(PointFamily fam, int32_t element, int32_t point,
                                    std::string_view readWhile);

}  // namespace torva
