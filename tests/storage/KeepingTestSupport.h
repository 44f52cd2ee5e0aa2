// What the tests of the files kept beside hv.dat share: a list of two
// entries as the program writes it, the name a kept copy gets at the fake
// clock's moment, and a fixture that expects the boxes that name the copy.
#pragma once

#include <string>

#include "StorageTestSupport.h"

namespace keeping_test {

inline const std::string kTwoEntryFile =
    "CREATOR=HV 1.0\r\n"
    "ITEM=Flowers\r\nSTATUS=Ordered\r\nCOST=250\r\nDATE=2004-06-12\r\nSUPPLIER=Rose Garden\r\n"
    "SUPPLIERCONTACT=Shop manager\r\nSUPPLIERDETAIL=555 0101\r\nNOTES=Deliver by ten\r\n"
    "\r\n"
    "ITEM=Caf\xC3\xA9\r\nSTATUS=Paid\r\nCOST=180\r\nDATE=2004-06-11\r\nSUPPLIER=Town Bakery\r\n"
    "SUPPLIERCONTACT=Front desk\r\nSUPPLIERDETAIL=555 0199\r\nNOTES=\r\n";

// The name the fake clock's moment gives a kept file.
inline const std::string kBackup = "hv.dat.2026-12-11T14-30-05.bak";

class KeepingTest : public MainDlgHarness {
protected:
    void SetUp() override {}  // each test prepares hv.dat before opening
    // The box of a save that found hv.dat changed by another program and
    // kept that version beside it.
    void ExpectChangedElsewhereNotice() {
        fake.boxes.Expect(
            "hv.dat was changed by another program while Halvenor was open. That "
            "version was kept as " +
                kBackup + ".",
            "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
    void ExpectKeptNotice(const std::string& name) {
        fake.boxes.Expect(
            "Halvenor could not read all of hv.dat. It was kept unchanged as " + name + ".",
            "Halvenor", MB_OK | MB_ICONEXCLAMATION, IDOK);
    }
};

}  // namespace keeping_test
