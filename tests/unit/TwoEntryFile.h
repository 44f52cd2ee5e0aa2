// A data file of two entries, as the program writes it, and the entries it
// holds: the fixture of the tests of the data file, its keeping and its
// journal.
#pragma once

#include <string>

#include "entries/Entry.h"

inline const std::string kTwoEntryFile =
    "CREATOR=HV 1.0\r\n"
    "ITEM=Flowers\r\nSTATUS=Ordered\r\nCOST=250\r\nDATE=2004-06-12\r\nSUPPLIER=Rose Garden\r\n"
    "SUPPLIERCONTACT=Shop manager\r\nSUPPLIERDETAIL=555 0101\r\nNOTES=Deliver by ten\r\n"
    "\r\n"
    "ITEM=Cake\r\nSTATUS=Paid\r\nCOST=180\r\nDATE=2004-06-11\r\nSUPPLIER=Town Bakery\r\n"
    "SUPPLIERCONTACT=Front desk\r\nSUPPLIERDETAIL=555 0199\r\nNOTES=\r\n";

// The file's entries: Cake is the top row, Flowers the bottom one.
inline const Entry kCake{"Cake",        "Paid",       "180",      "2004-06-11",
                         "Town Bakery", "Front desk", "555 0199", ""};
inline const Entry kFlowers{"Flowers",     "Ordered",      "250",      "2004-06-12",
                            "Rose Garden", "Shop manager", "555 0101", "Deliver by ten"};
