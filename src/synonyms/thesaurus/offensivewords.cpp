/*
 * Marks a term offensive when one of its words, split at blanks and hyphens and case-folded, is in
 * a fixed word set built once on first use, or contains one of three stems anywhere inside it.
 */
#include "synonyms/thesaurus/offensivewords.h"

#include <QSet>
#include <QString>

namespace wv {

namespace {

const QSet<QString>& offensiveWords()
{
    // The lambda runs once, on the first call. The set is folded here and every word is folded
    // before lookup, so case variants of a listed word match.
    static const QSet<QString> words = [] {
        const char16_t* list[] = {
            // English profanity and sexual slang
            u"arse", u"arsehole", u"ass", u"asshole", u"bastard", u"bitch", u"bitchy", u"bollock",
            u"bollocks", u"boob", u"boobs", u"cock", u"cocksucker", u"crap", u"crappy", u"dick",
            u"dickhead", u"jackass", u"piss", u"pissed", u"pisser", u"prick", u"pussy", u"slut",
            u"tit", u"tits", u"titty", u"twat", u"wank", u"wanker", u"whore",
            // English slurs
            u"chink", u"coon", u"dago", u"darkie", u"darky", u"dyke", u"fag", u"faggot", u"gook",
            u"greaser", u"gyp", u"hebe", u"honky", u"hymie", u"jap", u"kike", u"kraut", u"mick",
            u"nigga", u"nigger", u"nip", u"pickaninny", u"raghead", u"redneck", u"retard",
            u"sheeny", u"spastic", u"spic", u"spick", u"towelhead", u"wetback", u"wop", u"yid",
            // Spanish profanity, sexual slang and slurs
            u"cabrón", u"cabrona", u"cabron", u"carajo", u"chingada", u"chingar", u"cojón",
            u"cojones", u"coño", u"culo", u"follar", u"gachupin", u"gachupín", u"gilipollas",
            u"hostia", u"jodido", u"jodida", u"joder", u"marica", u"maricón", u"maricon",
            u"mierda", u"ojete", u"pendejo", u"pendeja", u"polla", u"puta", u"putada", u"putas",
            u"puto", u"sudaca", u"zorra",
        };
        QSet<QString> set;
        for (const char16_t* word : list)
            set.insert(QString::fromUtf16(word).toCaseFolded());
        return set;
    }();
    return words;
}

bool containsNeverHarmlessStem(const QString& folded)
{
    // This is a substring test, so a compound containing a stem matches too. The set above matches
    // whole words only.
    return folded.contains(u"fuck") || folded.contains(u"shit") || folded.contains(u"cunt");
}

} // namespace

bool isOffensiveTerm(QStringView text)
{
    qsizetype start = 0;
    // i runs one past the end so the last word is checked without a trailing separator. Two
    // separators in a row give i == start, and the empty piece is skipped. Other punctuation stays
    // part of the word, so "word," is looked up as it stands.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ' && text[i] != u'-')
            continue;
        if (i > start) {
            const QString word = text.sliced(start, i - start).toString().toCaseFolded();
            if (offensiveWords().contains(word) || containsNeverHarmlessStem(word))
                return true;
        }
        start = i + 1;
    }
    return false;
}

} // namespace wv
