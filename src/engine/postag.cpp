/*
 * Converts PosTag values to their Penn Treebank names and back through one table indexed by the
 * enum value. A name is found by a linear search that returns the first matching index.
 */
#include "engine/postag.h"

#include <array>

namespace wv {

namespace {
// One entry per PosTag value, in declaration order. Adding a tag to the enum without inserting its
// name at the same place shifts every later name.
constexpr std::array<const char16_t*, size_t(PosTag::Count)> Names = {
    u"", u"NN", u"NNS", u"NNP", u"NNPS", u"VB", u"VBD", u"VBG", u"VBN", u"VBP", u"VBZ", u"JJ", u"JJR", u"JJS",
    u"RB", u"RBR", u"RBS", u"CC", u"CD", u"DT", u"EX", u"FW", u"IN", u"MD", u"PDT", u"POS", u"PRP", u"PRP$",
    u"RP", u"SYM", u"TO", u"UH", u"WDT", u"WP", u"WP$", u"WRB", u".",
};
} // namespace

// Values at or past Count give an empty view rather than reading past the table.
QStringView posTagName(PosTag tag)
{
    const auto i = size_t(tag);
    return i < Names.size() ? QStringView(Names[i]) : QStringView();
}

PosTag posTagFromName(QStringView name)
{
    for (size_t i = 1; i < Names.size(); ++i) {
        if (name == QStringView(Names[i]))
            return PosTag(i);
    }
    return PosTag::Unknown;
}

} // namespace wv
