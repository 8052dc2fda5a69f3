// The dimensioning header of the data file and its element-family block.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame/arrays.h"

namespace torva {

// Reads the header of the data file (unit 1, positioned after the blank line
// that ends the comments) up to and including END_ELEM, fills the global
// parameter record, stores the degrees of freedom of every node in NDDL
// (NDDL.size() bounds NNODE), echoes everything into the listing, opens the
// temperature file on unit 5 (torsion, MAKE.TEM, MAKE.TSH) or the structure
// file on unit 6 (localised-fire modes) and fills the integration tables.
// TINITIAL comes in as 20.0; FIRSTFILE (20 characters), FIRSTTIME and
// MATCHMODE (10 characters) are set in restart runs, EXPOSEDTYPE in
// localised-fire runs, NCORES always (1 unless the header gives more).
void DIMARRAY(double& TINITIAL, Vec1<int32_t> NDDL, std::string& FIRSTFILE, double& FIRSTTIME,
              std::string& MATCHMODE, int32_t& EXPOSEDTYPE, const std::string& BASENAME,
              int32_t baseLength, int32_t& NCORES);

class RecordReader;

// The file that the FIRSTFILE line of a RESTARTT header names, read ahead of
// the header reader from the data file (read from its start, the reader's
// cursor left as it was); no value when the header is not a restart or the
// line is not there (the header reader then reports it).
std::optional<std::string> restartFileOfHeader(const RecordReader& data);

// A restart run reads the listing of an earlier run. When the data file names
// this run's own listing, opening the listing would empty it before it is
// read: the run stops with a message on the console, the file untouched.
// Called before the listing LISTING is opened.
void refuseRestartFromOwnListing(const RecordReader& data, const std::string& LISTING);

}  // namespace torva
