// The paragraph generator's mix over a phrase file of any content.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkPhraseMix)
