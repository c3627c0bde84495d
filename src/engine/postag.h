#pragma once
// Part-of-speech tags in context, shared by the tagger, the thesaurus side
// data and the engine's choice of synonyms. The set is the Penn Treebank's,
// so a tag carries the word class and its inflection at once (NNS: plural
// noun, VBD: past tense, JJR: comparative).

#include <QtGlobal>
#include <QStringView>

namespace wv {

enum class PosTag : quint8 {
    Unknown = 0,
    // open classes, with their inflection
    NN, NNS, NNP, NNPS, // noun, plural noun, proper noun, plural proper noun
    VB, VBD, VBG, VBN, VBP, VBZ, // base, past, -ing, participle, present, -s
    JJ, JJR, JJS, // adjective, comparative, superlative
    RB, RBR, RBS, // adverb, comparative, superlative
    // closed classes and the rest
    CC, CD, DT, EX, FW, IN, MD, PDT, POS, PRP, PRPS, RP, SYM, TO, UH, WDT, WP, WPS, WRB,
    Punct,
    Count
};

// "NN", "VBD", "PRP$" ... and back; Unknown for a name not in the set.
QStringView posTagName(PosTag tag);
PosTag posTagFromName(QStringView name);

// The coarse word class: what a synonym must share with the word it replaces.
enum class WordClass : quint8 { Other, Noun, Verb, Adjective, Adverb, ProperNoun };
constexpr WordClass wordClassOf(PosTag t)
{
    switch (t) {
    case PosTag::NN: case PosTag::NNS: return WordClass::Noun;
    case PosTag::NNP: case PosTag::NNPS: return WordClass::ProperNoun;
    case PosTag::VB: case PosTag::VBD: case PosTag::VBG: case PosTag::VBN: case PosTag::VBP: case PosTag::VBZ:
        return WordClass::Verb;
    case PosTag::JJ: case PosTag::JJR: case PosTag::JJS: return WordClass::Adjective;
    case PosTag::RB: case PosTag::RBR: case PosTag::RBS: return WordClass::Adverb;
    default: return WordClass::Other;
    }
}

// Only nouns, verbs, adjectives and adverbs are ever candidates for a synonym.
constexpr bool isContentTag(PosTag t)
{
    const WordClass c = wordClassOf(t);
    return c == WordClass::Noun || c == WordClass::Verb || c == WordClass::Adjective || c == WordClass::Adverb;
}

} // namespace wv
