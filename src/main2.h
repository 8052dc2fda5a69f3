// The program's start-up sequence: from the command line to the analysis
// driver and back.
#pragma once

namespace torva {

// Finds and opens the data file and the listing, writes the banner and the
// copy of the data file, reads the header, partitions the work vectors and
// calls the analysis driver once. Ends by returning (status 0) or through the
// fatal path.
void MAIN2(int argc, char** argv);

}  // namespace torva
