/*
 * Answers whether a word is on the fixed English or Spanish lists of function words, or on the
 * English list of broad words. Each list is a hash set built once, on first use. The word is first
 * lowered into a per-thread buffer, with the curly apostrophe made plain for the function-word
 * check. A per-length bitmask of first letters then turns most non-members away before any
 * hashing. Empty words and words longer than twelve characters are refused at once.
 */
#include "engine/closedclass.h"

#include "shell/wordhash.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>

namespace wv {

namespace {

// One list per language (for English also the light verbs, whose sense is
// made by the words around them: "take place", "give up", "get on", and the
// verbs that introduce speech, whose stand-ins cannot: "expressed a leader";
// and the adverbs that order an argument: "Finally," is no "Eventually,");
// the bypass lists of the bundled databases hold the commonest of these too,
// but a user's database may not.
constexpr const char16_t* EnglishWords = uR"(
a an the
i me my mine myself you your yours yourself yourselves he him his himself she her hers herself
it its itself we us our ours ourselves they them their theirs themselves one ones oneself
who whom whose which what whatever whoever whichever this that these those
somebody someone something anybody anyone anything nobody nothing everybody everyone everything
nowhere somewhere anywhere everywhere
about above across after against along amid among amongst around as at before behind below beneath
beside besides between beyond by despite down during except for from in inside into like near of off
on onto opposite out outside over past per since through throughout till to toward towards under
underneath unlike until up upon via with within without versus
and but or nor so yet because although though if unless whereas whether than while whilst once
either neither both
am is are was were be been being have has had having do does did doing done
will would shall should can could may might must ought need dare
isn't aren't wasn't weren't haven't hasn't hadn't don't doesn't didn't won't wouldn't shan't
shouldn't can't cannot couldn't mightn't mustn't
some any each every no all few many much more most several such another other others own same
less least enough
two three four five six seven eight nine ten hundred thousand million billion trillion dozen
there here where when why how then now thus hence therefore however also too very not never
even just only still already almost quite rather really again ever else perhaps maybe indeed
yes oh well ah
finally lastly ultimately eventually firstly secondly thirdly meanwhile moreover furthermore
nevertheless nonetheless instead otherwise likewise accordingly consequently
get gets got gotten getting make makes made making take takes took taken taking give gives gave given giving
go goes went gone going come comes came coming let lets letting put puts putting set sets setting
keep keeps kept keeping tell tells told telling
say says said saying ask asks asked asking reply replies replied replying
answer answers answered answering respond responds responded responding
)";

// Forms with and without the written accent are both listed (tú and tu, qué and que), since the
// look-up only lowers case; words listed twice, like que and sí, are kept once by the set.
constexpr const char16_t* SpanishWords = uR"(
el la lo los las un una unos unas al del
yo tú tu él ella ello nosotros nosotras vosotros vosotras ellos ellas usted ustedes
me te se nos os le les mí mi mis ti tus su sus sí conmigo contigo consigo
nuestro nuestra nuestros nuestras vuestro vuestra vuestros vuestras
este esta esto estos estas ese esa eso esos esas aquel aquella aquello aquellos aquellas
que qué quien quién quienes cual cuál cuales cuáles cuyo cuya cuyos cuyas
donde dónde adonde cuando cuándo como cómo cuanto cuánto cuanta cuánta
a ante bajo cabe con contra de desde durante en entre hacia hasta mediante para por según sin so
sobre tras versus vía
y e o u ni pero sino aunque porque pues si mas que conque luego
he has ha hemos habéis han había habías habíamos habían hubo haber habrá habría hay
ser es son soy eres somos sois era eras éramos eran fue fui fueron sea sean será serán sería
estar está están estoy estás estamos estaba estaban estuvo esté
algo alguien nada nadie algún alguno alguna algunos algunas ningún ninguno ninguna
cada todo toda todos todas otro otra otros otras mismo misma mismos mismas
mucho mucha muchos muchas poco poca pocos pocas varios varias tanto tanta tantos tantas
más menos muy tan ya aún todavía también tampoco sólo solo no sí nunca jamás siempre
aquí allí ahí acá allá entonces así bien
uno dos tres cuatro cinco seis siete ocho nueve diez cien mil
)";

// Verbs with every inflection, nouns with their plural.
constexpr const char16_t* BroadWords = uR"(
see sees saw seen seeing turn turns turned turning happen happens happened happening
move moves moved moving hold holds held holding run runs ran running look looks looked looking
think thinks thought thinking wait waits waited waiting hit hits hitting
show shows showed shown showing change changes changed changing work works worked working
play plays played playing stand stands stood standing meet meets met meeting
bring brings brought bringing carry carries carried carrying pass passes passed passing
feel feels felt feeling hear hears heard hearing leave leaves left leaving live lives lived living
mean means meant meaning call calls called calling try tries tried trying like likes liked liking
need needs needed needing appear appears appeared appearing consider considers considered considering
view views viewed viewing
thing things stuff place places part parts matter matters
)";

// Splits on spaces and then each piece on line breaks, because the raw lists put only a break
// between the last word of one line and the first of the next: the piece "the\ni" gives "the" and
// "i".
WordHashSet wordSet(const char16_t* text)
{
    WordHashSet set;
    for (QStringView w : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        for (QStringView line : w.split(u'\n', Qt::SkipEmptyParts))
            set.insert(line.toString());
    }
    return set;
}

// contains turns away any key longer than this, so a listed word above twelve characters could
// never be found.
constexpr qsizetype LongestListed = 12; // no word of the lists is longer

// A list with, per length, the first letters its words have: most words
// asked about are turned away by one bit, without hashing.
struct WordList {
    WordHashSet words;
    // Indexed by length 0 to 12; bit b is set when some word of that length starts with a
    // character whose low six bits equal b. Characters sharing those bits share a bit ('t' 0x74
    // and '4' 0x34 both give 52), so a set bit only means maybe.
    std::array<quint64, LongestListed + 1> firsts{};

    explicit WordList(const char16_t* text)
        : words(wordSet(text))
    {
        for (const QString& w : words) {
            if (w.size() <= LongestListed)
                firsts[size_t(w.size())] |= quint64(1) << (w.front().unicode() & 63);
        }
    }
    // The key must not be empty, since its first character is read; a clear bit answers no without
    // touching the hash set, and a set bit falls through to the exact look-up.
    bool contains(const QString& key) const
    {
        return key.size() <= LongestListed && (firsts[size_t(key.size())] >> (key.front().unicode() & 63) & 1)
            && words.find(key) != words.end();
    }
};

} // namespace

bool isBroadWord(QStringView word)
{
    static const WordList broad(BroadWords);
    if (word.size() > LongestListed || word.isEmpty())
        return false;
    // Non-ASCII words skip the buffer and the bit filter: toLower makes a new string that goes
    // straight to the hash set.
    const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return broad.words.find(word.toString().toLower()) != broad.words.end();
    // Upper-casing ASCII is letter by letter: no copy needed.
    thread_local QString key;
    key.resize(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        // Only A to Z change, by adding 32: 'S' (0x53) becomes 's' (0x73).
        key[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return broad.contains(key);
}

bool isClosedClassWord(QStringView word, FitLanguage language)
{
    static const WordList english(EnglishWords);
    static const WordList spanish(SpanishWords);
    if (word.size() > LongestListed || word.isEmpty())
        return false; // longer than any word of the lists
    thread_local QString key;
    key.resize(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        // The right single quotation mark U+2019 becomes the ASCII apostrophe, so "don’t" matches
        // "don't"; each other character is lowered on its own with QChar::toLower.
        key[i] = c == QChar(0x2019) ? QChar(u'\'') : c.toLower();
    }
    // Any language other than English is looked up in the Spanish list.
    return (language == FitLanguage::English ? english : spanish).contains(key);
}

} // namespace wv
