// Feeds arbitrary bytes to the RTF reader. Besides not crashing or hanging,
// whatever it reads must survive the writer: the written source reads back as
// the same text and, written again, gives the same source.

#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const wv::RichDocument doc = wv::RtfReader::read(input);
    const QByteArray rtf = wv::RtfWriter::write(doc);
    const wv::RichDocument again = wv::RtfReader::read(rtf);
    if (again.plainText() != doc.plainText())
        __builtin_trap();
    if (wv::RtfWriter::write(again) != rtf)
        __builtin_trap();
    (void)wv::RtfReader::looksLikeRtf(input);
    return 0;
}
