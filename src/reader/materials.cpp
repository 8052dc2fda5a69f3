#include "reader/materials.h"

#include "frame/globpar.h"
#include "frame/io.h"

namespace torva {

void readMaterials(std::vector<std::string>& MATNAME, Mat2<double> PROP,
                   std::vector<double>& USERSTEEL, int32_t& NTUSERSTEEL) {
  (void)MATNAME; (void)PROP; (void)USERSTEEL;
  RecordReader& in = UNITS.in(UNIT_DATA);
  const std::string word = in.readWord("MATERIALS");
  if (!isKey(word, "MATERIALS"))
    fatal({" ERROR from subr. DONNEE.",
           "   \"" + word + "\" command encountered instead of \"MATERIALS\"."});
  listingLines({"", "  MATERIALS.", "  ----------", ""});
  NTUSERSTEEL = 0;
  if (GLOBPAR.NMAT > 0) fatal({" ERROR from subr. DONNEE.", "   The materials are not yet read."});
}

void checkShellMaterials(const std::vector<std::string>&, const std::vector<int32_t>&) {}

}  // namespace torva
