// Feeds arbitrary bytes to the MyThes reader and maps what it reads onto
// synonym database entries. A malformed file may be refused with a
// ThesaurusError; nothing else may happen to it. Every mapped entry must fit
// the database's columns.

#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<wv::ThesaurusEntry> entries;
    try {
        entries = wv::readMythes(bytes, QStringLiteral("fuzz.dat"));
    } catch (const wv::ThesaurusError& e) {
        require(!e.message().isEmpty());
        return 0;
    }
    for (const wv::SynonymEntry& entry : wv::mapThesaurus(entries)) {
        require(!entry.head.isEmpty() && entry.head.size() <= wv::HeadWordMaxLength);
        for (const QString& synonym : entry.synonyms)
            require(synonym.size() <= wv::SynonymMaxLength);
    }
    return 0;
}
