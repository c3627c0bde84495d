// The .xlsx reader of the spreadsheet import.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkXlsxReader)
