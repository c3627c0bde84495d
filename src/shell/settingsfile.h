#pragma once
// Inside of the settings store: the key tree of one scope and the text file
// that holds it. Only settings.cpp and the tests use this header.
//
// File format (UTF-8, registry-export style; keys and values keep their order):
//   ; comment
//   [Software\Brumel\Wordvane\Wordvane_6.00]
//   "Language"="spanish"
//   "Count"=dword:0000000a
//   "Blob"=hex:01,ff
//   @="the key's unnamed value"
// Escapes inside quotes: \\ \" \n \r \t \0 \xHH.

#include "shell/settings.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace wv {

struct SettingsValue {
    enum class Type { String, Number, Binary };
    QString name; // empty: the key's unnamed value
    Type type = Type::String;
    QString text;
    quint32 number = 0;
    QByteArray bytes;
};

struct SettingsKeyNode {
    QString path; // segments joined by single backslashes, as first created
    std::vector<SettingsValue> values;
};

class SettingsTree {
public:
    // Segments joined by single backslashes; empty segments dropped.
    static QString normalize(const QString& path);

    const SettingsKeyNode* findKey(const QString& path) const;
    // Creates the key and missing parents; null for an invalid name.
    SettingsKeyNode* createKey(const QString& path);
    bool setValue(const QString& path, const SettingsValue& value);
    // False when the key or the value is missing.
    bool removeValue(const QString& path, const QString& name);
    // Removes the key with everything below it; false when missing.
    bool removeKey(const QString& path);
    QStringList subKeys(const QString& path) const;

    QByteArray serialize(const QString& heading) const;
    // False with a reason (and its line number) when the text is not a settings file.
    static bool parse(const QByteArray& bytes, SettingsTree& tree, QString& error);

private:
    int indexOf(const QString& normalizedPath) const;
    void reindex();
    static void putValue(SettingsKeyNode& key, const SettingsValue& value);

    std::vector<SettingsKeyNode> m_keys;
    // Case-folded path -> place in m_keys: a deep key path would otherwise
    // compare every key at every level.
    QHash<QString, int> m_index;
    SettingsKeyNode m_root;
};

// One scope's file, re-read when it changed on disk and written atomically.
class SettingsFile {
public:
    // Registry-style result codes.
    enum Code : long { Success = 0, NotFound = 2, AccessDenied = 5, InvalidData = 13 };

    explicit SettingsFile(RegistryRoot root)
        : m_root(root)
    {
    }

    // Brings the tree up to date with the file: Success, AccessDenied when it
    // cannot be read, InvalidData when it cannot be parsed (shown once).
    long refresh();
    const SettingsTree& tree() const { return m_tree; }
    const SettingsKeyNode* findKey(const QString& path) const { return m_tree.findKey(path); }
    const SettingsValue* findValue(const QString& path, const QString& name) const;

    // Applies a change to a copy and saves it; the change returns false when
    // it does not apply (NotFound). A failed save changes nothing.
    long update(const std::function<bool(SettingsTree&)>& change);

private:
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    enum class State { Unloaded, Ok, Unreadable, Corrupt };

    static Stamp stampOf(const QString& path);
    void load(const QString& path, const Stamp& stamp);
    bool save(const SettingsTree& tree, QString& reason);
    void reportSaveFailure(const QString& reason);

    RegistryRoot m_root;
    QString m_path;
    Stamp m_stamp;
    State m_state = State::Unloaded;
    bool m_reported = false;
    bool m_saveFailureReported = false;
    SettingsTree m_tree;
};

} // namespace wv
