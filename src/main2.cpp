#include "main2.h"

#include <ctime>
#include <iostream>

#include "analysis/calcul.h"
#include "frame/dimarray.h"
#include "frame/framevalues.h"
#include "frame/globpar.h"
#include "frame/io.h"
#include "frame/runframe.h"
#include "frame/threads.h"
#include "frame/workvec.h"
#include "reader/localfire.h"

namespace torva {

namespace {

// Position of the last non-blank character (0 when all blank).
int lastNonBlank(const std::string& s) {
  int n = static_cast<int>(s.size());
  while (n > 0 && s[static_cast<std::size_t>(n - 1)] == ' ') --n;
  return n;
}

// A base name longer than its field of 70 characters would be cut and then
// looked for under the cut name: refuse it as typed instead.
bool nameTooLong(const std::string& name) { return lastNonBlank(name) > 70; }

// The data file may be named with its extension: "beam_fire.IN" is the data
// file itself, not "beam_fire.IN.IN".
std::string withoutDataExtension(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".IN") == 0) name.resize(name.size() - 3);
  return name;
}

void usage() {
  for (const char* l : {"TORVA 2011.b.0: non-linear finite-element analysis of structures in fire.", "",
                        "Usage: torva NAME      runs the data file NAME.IN (NAME.IN is taken as well)",
                        "       torva           asks for NAME on the console (EXIT stops)",
                        "       torva --help    prints this text",
                        "       torva --version prints the version", "",
                        "The listing NAME.OUT and the other outputs are written beside NAME.IN;",
                        "side files named in the data file are looked for there too.",
                        "The data file is described in docs/input.md."})
    std::cout << l << '\n';
}

void starBox() {
  listingLines({"", "", "                             *****  ", "                            *TORVA* ",
                "                            *2011b*  ", "                             * 0 *   ",
                "                              * *   ", "                               *    ", "", ""});
}

}  // namespace

void MAIN2(int argc, char** argv) {
  // 1. Fixed values of the global parameter record; one thread until the
  // header gives NCORES.
  initGlobPar();
  setThreadTeams(1);

  CalculInput IN;
  WorkVectors& W = workVectors();

  // 2. Base name of the data file.
  std::string base;
  int baseLength = 0;
  std::string fullName;
  if (argc >= 2) {
    const std::string arg = argv[1];
    if (arg == "--help" || arg == "-h") {
      usage();
      normalEnd();
    }
    if (arg == "--version") {
      std::cout << "TORVA 2011.b.0\n";
      normalEnd();
    }
    const std::string name = withoutDataExtension(arg);
    if (nameTooLong(name)) {
      fatal({freeLine("ERROR: THE FILE NAME " + name),
             freeLine("IS TOO LONG: IT HAS " + std::to_string(lastNonBlank(name)) +
                      " CHARACTERS, AT MOST 70 ARE ALLOWED.")},
            Route::ConsoleOnly);
    }
    base = fmtA(name, 70);
    baseLength = lastNonBlank(base);
    fullName = NAFILE(base, baseLength, ".IN", 3);
    if (!UNITS.openInput(UNIT_DATA, trimName(fullName)))
      fatal({freeLine("ERROR IN THE OPENING OF " + fullName + " ON UNIT 1.")}, Route::ConsoleOnly);
  } else {
    consoleLine("");
    for (;;) {
      std::cout << " TORVA version 2011.b.0 is running.\n"
                << " Please type \"FILENAME\" of \"FILENAME.IN\" : " << std::flush;
      std::string answer;
      if (!std::getline(std::cin, answer)) {
        // Nobody is left to answer: stop instead of asking forever.
        consoleLine("");
        fatal({freeLine("No file name could be read: the console input has ended.")}, Route::ConsoleOnly);
      }
      if (!answer.empty() && answer.back() == '\r') answer.pop_back();
      answer = withoutDataExtension(answer);
      if (nameTooLong(answer)) {
        consoleLine(freeLine("ERROR: THE FILE NAME " + answer));
        consoleLine(freeLine("IS TOO LONG: IT HAS " + std::to_string(lastNonBlank(answer)) +
                             " CHARACTERS, AT MOST 70 ARE ALLOWED."));
        consoleLine(freeLine("Type the file name again, or type EXIT to stop TORVA."));
        continue;
      }
      base = fmtA(answer, 70);
      baseLength = lastNonBlank(base);
      fullName = NAFILE(base, baseLength, ".IN", 3);
      if (fullName == fmtA("EXIT.IN", 80) || fullName == fmtA("exit.IN", 80)) normalEnd();
      if (UNITS.openInput(UNIT_DATA, trimName(fullName))) break;
      consoleLine(freeLine("ERROR IN THE OPENING OF " + base));
      consoleLine(freeLine("It seems as if this file is not present."));
      consoleLine(freeLine("Type the file name again, or type EXIT to stop TORVA."));
    }
  }

  setDataFile(fullName);

  // 3. Listing, and the name of the renumbering file.
  const std::string LISTING = trimName(NAFILE(base, baseLength, ".OUT", 4));
  refuseRestartFromOwnListing(UNITS.in(UNIT_DATA), LISTING);
  if (!UNITS.openOutput(UNIT_LISTING, LISTING))
    fatal({freeLine("ERROR IN THE OPENING OF " + base + " ON UNIT 2.")}, Route::ConsoleOnly);
  const std::string RENFILE = NAFILE(base, baseLength, ".REN", 4);
  IN.RENFILE = trimName(RENFILE);

  // 4. Banner with the date and time of the run.
  starBox();
  listingLines({"   ", "   ===============", "", ""});
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  IN.HSTART = t.tm_hour;
  IN.MSTART = t.tm_min;
  IN.SSTART = t.tm_sec;
  listingLine("");
  listingLine("   DATE OF THIS RUN : " + fmtI(t.tm_mday, 2) + "-" + fmtI(t.tm_mon + 1, 2) + "-" +
              fmtI(t.tm_year + 1900, 4));
  listingLine("   TIME OF THIS RUN : " + fmtI(t.tm_hour, 2) + ":" + fmtI(t.tm_min, 2) + ":" + fmtI(t.tm_sec, 2));
  listingLine("");

  // 5. Copy of the whole data file, 80 columns per record.
  RecordReader& data = UNITS.in(UNIT_DATA);
  starBox();
  listingLines({"    COPY OF THE DATA FILE.", "    ======================", ""});
  while (auto rec = data.readColumns(80)) listingLine(*rec);
  data.rewind();

  // 6. Comment block, up to and including the first blank record.
  starBox();
  listingLines({"     DESCRIPTION OF THE PROBLEM.", "     ===========================", ""});
  for (;;) {
    const auto rec = data.readColumns(80);
    if (!rec)
      fatal({freeLine("ERROR: NO BLANK LINE ENCOUNTERED AFTER THE COMMENTS.")}, Route::ConsoleThenListing);
    listingLine(*rec);
    if (rec->find_first_not_of(' ') == std::string::npos) break;
  }

  // 7. and 8. The dimensioning header.
  consoleLine(freeLine(" TORVA is allocating memory"));
  int32_t EXPOSEDTYPE = 0;
  std::string FIRSTFILE(20, ' '), MATCHMODE(10, ' ');
  DIMARRAY(IN.TINITIAL, Vec1<int32_t>(W.IVECT.data(), static_cast<long>(W.IVECT.size())), FIRSTFILE,
           IN.FIRSTTIME, MATCHMODE, EXPOSEDTYPE, base, baseLength, IN.NCORES);
  IN.FIRSTFILE = trimName(FIRSTFILE);
  IN.MATCHMODE = MATCHMODE;
  const GlobPar& G = GLOBPAR;

  // 9. Log file of a structural run, appended to.
  if (!G.TEMPERAT && !G.TORSION) {
    if (!UNITS.openOutput(UNIT_LOG, trimName(NAFILE(base, baseLength, ".LOG", 4)), true))
      fatal({freeLine("ERROR IN THE OPENING OF " + base + " ON UNIT 9.")}, Route::ConsoleOnly);
  }

  // 10. Localised fires and outside radiant data: the structure file and
  // Hasemi.txt or the head of cfd.txt, kept for the whole run.
  LocalFireData localFires;
  if (G.MAKETEMHA || G.MAKETSHHA || G.MAKETEMCD || G.MAKETSHCD) {
    localFirePreReading(EXPOSEDTYPE, localFires);
    handOverLocalFires(localFires, IN);
  }

  // 11. Partition of the work vectors.
  partitionWorkVectors(W);

  // 12. The analysis.
  int32_t NTRIANG = 0;
  CALCUL(W, IN, NTRIANG);

  // 13. End of the run.
  endOfRun(NTRIANG);
}

}  // namespace torva
