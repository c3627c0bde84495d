// The part-of-speech model loader and tagging with whatever model it takes.
// Seeds: fuzz/corpus/postagger_model (small models made by
// src/engine/tagger/make-tagger-model.py --seed-model).

#include "fuzzmain.h"

WV_FUZZ_TARGET(wvfuzz::checkPosTaggerModel)
