// Feeds arbitrary bytes through what happens to an opened text file: the
// decoding (UTF-8, else Windows-1252), the tokenizers and the lookup form.
// Besides not crashing, the token spans must name exactly the tokens, and
// Windows-1252 must give back the bytes it decoded.

#include "engine/tokenizer.h"
#include "shell/services.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkTokens(const QString& text, bool html)
{
    const QStringList tokens = wv::TokenizeDocument(text, html);
    const std::vector<wv::TokenSpan> spans = wv::DocumentTokenSpans(text, html);
    require(qsizetype(spans.size()) == tokens.size());
    qsizetype end = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const wv::TokenSpan& s = spans[i];
        require(s.offset >= end && s.length > 0 && s.end() <= text.size());
        require(QStringView(text).sliced(s.offset, s.length) == tokens[qsizetype(i)]);
        end = s.end();
        const QString form = wv::NormalizeForLookup(tokens[qsizetype(i)]);
        require(!form.contains(wv::Apostrophe) && !form.contains(QLatin1String("  ")));
        require(wv::RestoreApostrophes(form).size() == form.size());
    }
    const QStringList steps = wv::TokenizeStepByStep(text, html);
    require(wv::CleanTokens(steps).size() == steps.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = wv::decodeText(bytes);
    checkTokens(text, false);
    checkTokens(text, true);

    require(wv::encodeWindows1252(wv::decodeWindows1252(bytes)) == bytes);
    // Whatever was decoded can be written as the program writes text.
    const QString again = wv::decodeText(text.toUtf8());
    if (!text.startsWith(QChar(0xFEFF)))
        require(again == text);
    (void)wv::NormalizeForLookup(text);
    return 0;
}
