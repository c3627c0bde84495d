// The delinker and its settings file: the first byte picks the modes, then
// the settings file's text, a NUL, and the page.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkDelinker)
