// The phrase file readers and writer, and the combination engine over what
// they read.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkPhraseFile)
