// Stand-ins until the tagger and the side data arrive: not loaded, empty.
#include "engine/postagger.h"
#include "synonyms/senseindex.h"
namespace wv {
struct PosTagger::Model {};
PosTagger::PosTagger() = default;
PosTagger::~PosTagger() = default;
bool PosTagger::loadModel(const QByteArray&) { return false; }
bool PosTagger::isLoaded() const { return false; }
QList<PosTag> PosTagger::tagSentence(const QList<QStringView>& w) const { return QList<PosTag>(w.size()); }
QList<PosTag> PosTagger::tagDocumentTokens(const QStringList& t, bool) const { return QList<PosTag>(t.size()); }
const PosTagger& PosTagger::english() { static PosTagger t; return t; }
struct SenseIndex::Data {};
SenseIndex::SenseIndex() = default;
SenseIndex::~SenseIndex() = default;
void SenseIndex::load(Database&) {}
bool SenseIndex::isEmpty() const { return true; }
QStringList SenseIndex::offers(QStringView, PosTag, int) const { return {}; }
bool SenseIndex::knowsWord(QStringView) const { return false; }
QString SenseIndex::lemma(QStringView w, PosTag) const { return w.toString().toLower(); }
QList<bool> SenseIndex::inSetPhrase(const QList<QStringView>& w, const QList<PosTag>&) const { return QList<bool>(w.size()); }
}
