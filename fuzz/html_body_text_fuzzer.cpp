// The web page reader of the content generator: any bytes, however broken
// the markup or the character set.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkHtmlBodyText)
