// The MyThes reader and the mapping onto synonym database entries.

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkThesaurusReader)
