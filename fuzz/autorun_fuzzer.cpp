// The automatic run on arbitrary text over a small synonym database; the
// first byte picks the options.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkAutorun)
