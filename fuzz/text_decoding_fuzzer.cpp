// Text-file decoding (UTF-8, else Windows-1252), the tokenizers and the
// lookup form.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkTextDecoding)
