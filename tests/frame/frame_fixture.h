// Test helper of the frame: a run in this process that starts from a fresh
// global record, with its data file on unit 1 and the listing on a scratch
// file. The scratch directories, files and runs of the built program are the
// shared ones of tests/common/scratch.h.
#pragma once

#include <string>

#include "../common/scratch.h"
#include "frame/globpar.h"

namespace torva::frametest {

// In-process: a fresh record, the data file on unit 1 and the listing on
// T.OUT.
class InProcess : public testkit::ListingFile {
 public:
  explicit InProcess(const std::string& data = "") {
    initGlobPar();
    openData(data);
  }
};

}  // namespace torva::frametest
