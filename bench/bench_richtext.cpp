// The RTF reader and writer and the rich-text box on documents of megabytes:
// reading, writing, offset conversion and a long edit list in one step.

#include "editor/richtextbox.h"
#include "editor/rtfreader.h"
#include "editor/rtfwriter.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

// Every line of prose is this 63-character, 13-word sentence; BM_BoxApplyEdits relies on that
// fixed length to place its edits.
const QString kLine = QStringLiteral("The quick brown fox jumps over the lazy dog near an apple tree.");

QString prose(int lines)
{
    QStringList all;
    for (int i = 0; i < lines; ++i)
        all << kLine;
    // Lines are joined by CR LF with no final break, so 80,000 lines give 80,000 × 65 − 2 =
    // 5,199,998 characters.
    return all.join(QStringLiteral("\r\n"));
}

// Every other word bold, as after an automatic run.
wv::RichDocument boldedProse(int lines)
{
    wv::RichDocument doc;
    wv::CharFormat plain;
    plain.fontName = QStringLiteral("Arial");
    plain.halfPoints = 20;
    wv::CharFormat bold = plain;
    bold.bold = true;
    const QStringList words = kLine.split(u' ');
    for (int i = 0; i < lines; ++i) {
        wv::RichParagraph p;
        for (qsizetype w = 0; w < words.size(); ++w)
            p.append(words.at(w) + u' ', w % 2 ? bold : plain);
        doc.paragraphs.append(p);
    }
    return doc;
}

void BM_WriteRtf(benchmark::State& state)
{
    const wv::RichDocument doc = boldedProse(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(wv::RtfWriter::write(doc));
    // Counts the document's plain-text characters, not the size of the RTF produced.
    state.SetBytesProcessed(state.iterations() * doc.plainText().size());
}
BENCHMARK(BM_WriteRtf)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_ReadRtf(benchmark::State& state)
{
    // The RTF is written once by RtfWriter before the loop, so only the reading is timed.
    const QByteArray rtf = wv::RtfWriter::write(boldedProse(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(wv::RtfReader::read(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadRtf)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Opening a document: the whole text into the box at once (80000 lines are 5 MB).
void BM_BoxSetText(benchmark::State& state)
{
    const QString text = prose(int(state.range(0)));
    wv::RichTextBox box;
    // The same box is reused; each setText replaces the text of the previous iteration.
    for (auto _ : state)
        box.setText(text);
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_BoxSetText)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The same into a box on screen, with the events that follow (layout, paint).
void BM_VisibleBoxSetText(benchmark::State& state)
{
    const QString text = prose(int(state.range(0)));
    wv::RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        box.setText(text);
        // processEvents is inside the timed loop, so the layout and paint after each setText are
        // counted.
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_VisibleBoxSetText)->Arg(80000)->Unit(benchmark::kMillisecond);

// One typed character in the middle of a large document on screen.
void BM_VisibleBoxKeystroke(benchmark::State& state)
{
    wv::RichTextBox box;
    box.resize(800, 600);
    box.show();
    box.setText(prose(int(state.range(0))));
    QCoreApplication::processEvents();
    // The caret goes to the middle once. Each iteration types one X there, so the document grows
    // by one character per iteration.
    box.setSelStart(box.textLength() / 2);
    for (auto _ : state) {
        QTest::keyClick(&box, Qt::Key_X);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_VisibleBoxKeystroke)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_BoxSetRichDocument(benchmark::State& state)
{
    const wv::RichDocument doc = boldedProse(int(state.range(0)));
    wv::RichTextBox box;
    for (auto _ : state)
        box.setRichDocument(doc);
    state.SetItemsProcessed(state.iterations() * doc.paragraphs.size());
}
BENCHMARK(BM_BoxSetRichDocument)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_VisibleBoxSetRichDocument(benchmark::State& state)
{
    const wv::RichDocument doc = boldedProse(int(state.range(0)));
    wv::RichTextBox box;
    box.resize(800, 600);
    box.show();
    for (auto _ : state) {
        box.setRichDocument(doc);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * doc.paragraphs.size());
}
BENCHMARK(BM_VisibleBoxSetRichDocument)->Arg(80000)->Unit(benchmark::kMillisecond);

void BM_BoxOffsets(benchmark::State& state)
{
    wv::RichTextBox box;
    box.setText(prose(int(state.range(0))));
    const int length = box.textLength();
    int offset = 0;
    for (auto _ : state) {
        // Stepping by 7919 modulo the length spreads the probes over the whole text. Each probe
        // makes a round trip from offset to position and back.
        offset = (offset + 7919) % length;
        benchmark::DoNotOptimize(box.toOffset(box.toPosition(offset)));
    }
}
BENCHMARK(BM_BoxOffsets)->Arg(80000);

// Two edits a line (quick -> fast in bold, an -> a) over the whole document.
void BM_BoxApplyEdits(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString text = prose(lines);
    // The stride is 63 characters plus CR LF, which is 65. "quick" is at 4 and "an" at 48 + 1 =
    // 49, so line i is edited at 65i + 4 and 65i + 49. The edits are listed in ascending offsets
    // of the unedited text.
    const int stride = int(kLine.size()) + 2;
    const int quick = int(kLine.indexOf(QStringLiteral("quick")));
    const int an = int(kLine.indexOf(QStringLiteral(" an "))) + 1;
    QList<wv::DocumentEdit> edits;
    for (int i = 0; i < lines; ++i) {
        edits.append({i * stride + quick, 5, QStringLiteral("fast"), true});
        edits.append({i * stride + an, 2, QStringLiteral("a"), std::nullopt});
    }
    wv::RichTextBox box;
    for (auto _ : state) {
        // setText is not timed but still runs each iteration, so every applyEdits starts from the
        // unedited text that the offsets refer to.
        state.PauseTiming();
        box.setText(text);
        state.ResumeTiming();
        box.applyEdits(edits);
    }
    state.SetItemsProcessed(state.iterations() * edits.size());
}
BENCHMARK(BM_BoxApplyEdits)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The QApplication must exist before any widget is made; benchmark::Initialize then takes its
    // own flags from the arguments.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
