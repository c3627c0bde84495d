// Stand-in until the tagger arrives: not loaded.
#include "engine/postagger.h"
namespace wv {
struct PosTagger::Model {};
PosTagger::PosTagger() = default;
PosTagger::~PosTagger() = default;
// Every model is refused, so isLoaded stays false.
bool PosTagger::loadModel(const QByteArray&) { return false; }
bool PosTagger::isLoaded() const { return false; }
// One default tag per word, as many as the words given.
QList<PosTag> PosTagger::tagSentence(const QList<QStringView>& w) const { return QList<PosTag>(w.size()); }
QList<PosTag> PosTagger::tagDocumentTokens(const QStringList& t, bool) const { return QList<PosTag>(t.size()); }
// One instance for the process, made on first call.
const PosTagger& PosTagger::english() { static PosTagger t; return t; }
}
