// The settings file parser: a file it accepts comes back the same after being
// written and read again.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkSettingsParser)
