#include "frame/sectfile.h"

#include <cstdio>

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

int nextSectFileUnit(int32_t& NSECTFILE) {
  NSECTFILE += 1;
  return sectFileUnit(NSECTFILE);
}

// Right-aligned in 10 columns; a longer word keeps its first 10 characters.
std::string originRecord(std::string_view word) {
  std::string w(word.substr(0, 10));
  return std::string(10 - w.size(), ' ') + w;
}

std::optional<std::string> beamOriginRecord(const GlobPar& g) {
  if (g.MAKETEM) return originRecord(ORIGIN_HOT);
  if (g.MAKETEMHA) return originRecord(ORIGIN_HASEMI);
  if (g.MAKETEMCD) return originRecord(ORIGIN_CFD);
  return std::nullopt;
}

std::optional<std::string> shellOriginRecord(const GlobPar& g) {
  if (g.MAKETSH) return originRecord(ORIGIN_HOT);
  if (g.MAKETSHHA) return originRecord(ORIGIN_HASEMI);
  if (g.MAKETSHCD) return originRecord(ORIGIN_CFD);
  return std::nullopt;
}

std::string torsionOriginRecord() { return originRecord(ORIGIN_COLD); }

std::string temHeaderFiberCount(int32_t nfibers) {
  return "  " + fmtA(KEY_NFIBERBEAM, 10) + fmtI(nfibers, 6);
}

std::string temHeaderFibers() { return "  " + originRecord(KEY_FIBERS); }

std::string temHeaderNodeLine(double yo, double zo) {
  return originRecord(KEY_NODELINE) + fmtE(yo, 12, 4) + fmtE(zo, 12, 4);
}

std::string temHeaderYcZc(double yc, double zc) {
  return originRecord(KEY_YC_ZC) + fmtE(yc, 12, 4) + fmtE(zc, 12, 4);
}

std::vector<std::string> temHeaderRecords(int32_t nfibers, double yo, double zo, double yc,
                                          double zc) {
  return {temHeaderFiberCount(nfibers), temHeaderFibers(), temHeaderNodeLine(yo, zo),
          temHeaderYcZc(yc, zc)};
}

void writeTemHeader(std::ostream& out, int32_t nfibers, double yo, double zo, double yc,
                    double zc) {
  for (const auto& r : temHeaderRecords(nfibers, yo, zo, yc, zc)) out << r << '\n';
}

int32_t sectionFiberCount(int32_t nsolid, int32_t nsymaxes) {
  // NSYMAXES is 1..7, so the factor is at most 64.
  return nsolid * (int32_t{1} << (nsymaxes - 1));
}

std::string fiberRecord(double y, double z, double area, int32_t mat) {
  return fmtE(y, 14, 6) + fmtE(z, 14, 6) + fmtE(area, 14, 6) + fmtI(mat, 4);
}

std::string fiberRecord(double y, double z, double area, int32_t mat, double fifth) {
  return fiberRecord(y, z, area, mat) + fmtE(fifth, 14, 6);
}

std::string torsionWarpingHeadRecord() { return blanks(9) + std::string(KEY_WARPING); }

std::string torsionFiberRecord(double w, double v2, double v3, int32_t i) {
  return fmtF(w, 12, 6) + fmtF(v2, 12, 6) + fmtF(v3, 12, 6) + fmtI(i, 5);
}

std::string torsionElementRecord(double w, double dwdz, double dwdy) {
  return fmtF(w, 12, 6) + fmtF(dwdz, 12, 6) + fmtF(dwdy, 12, 6);
}

std::string torsionMirrorRecord(double w) { return fmtF(w, 12, 6); }

std::string torsionVirtualWorkRecord() {
  return " According to the principle of virtual works,";
}

std::string torsionGJRecord(double gj) { return "     GJ= " + fmtE(gj, 12, 5); }

std::vector<std::string> shellHeadRecords(std::string_view originRec,
                                          std::span<const double> positions) {
  std::vector<std::string> recs;
  recs.emplace_back(originRec);
  recs.emplace_back(" POSITIONS OF THE NODES.");
  recs.emplace_back(" =======================");
  recs.push_back(" NUMBER OF POSITIONS:" + fmtI(static_cast<long long>(positions.size()), 4));
  std::string line;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    line += fmtE(positions[i], 12, 4);
    if ((i + 1) % SHELL_POSITIONS_PER_RECORD == 0) {
      recs.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) recs.push_back(line);
  return recs;
}

void writeShellHead(std::ostream& out, std::string_view originRec,
                    std::span<const double> positions) {
  for (const auto& r : shellHeadRecords(originRec, positions)) out << r << '\n';
}

bool perPointNameFits(int32_t element, int32_t point) {
  return element >= 1 && element <= PERPOINT_MAX_ELEMENT && point >= 1 &&
         point <= PERPOINT_MAX_POINT;
}

std::optional<std::string> perPointFileName(PointFamily fam, int32_t element, int32_t point) {
  if (!perPointNameFits(element, point)) return std::nullopt;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%04d_%d.%s", fam == PointFamily::Beam ? 'b' : 's',
                static_cast<int>(element), static_cast<int>(point),
                fam == PointFamily::Beam ? "tem" : "tsh");
  return std::string(buf);
}

std::string checkedPerPointFileName(PointFamily fam, int32_t element, int32_t point,
                                    std::string_view readWhile) {
  auto name = perPointFileName(fam, element, point);
  if (!name) {
    fatal({" ERROR: no temperature file name for a point exposed to a local fire.",
           "   While reading " + std::string(readWhile) + ":",
           "   element #" + fmtI(element, 8) + ", point #" + fmtI(point, 4),
           "   whereas the file names hold elements 1 to 9999 and points 1 to 9."});
  }
  return *name;
}

}  // namespace torva
