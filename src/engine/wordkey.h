#pragma once
// The key under which the mapped word tables (word vectors, language model)
// file a word: lower-case UTF-8, hashed with 32-bit FNV-1a. The files are
// made with the same rule, so both sides must stay in step.

#include "shell/asciicase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace wv::wordkey {

inline quint32 fnv1a(QByteArrayView bytes)
{
    quint32 h = 0x811c9dc5u;
    for (char c : bytes)
        h = (h ^ quint8(c)) * 0x01000193u;
    return h;
}

// False when the word is too long to be an entry.
inline bool lookupKey(QStringView word, QByteArray& key)
{
    if (word.size() > 64)
        return false;
    bool ascii = true;
    for (QChar c : word)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        key.resize(word.size());
        for (qsizetype i = 0; i < word.size(); ++i) {
            key[i] = asciiLower(char(word[i].unicode()));
        }
        return true;
    }
    key = word.toString().toLower().toUtf8();
    return true;
}

} // namespace wv::wordkey
