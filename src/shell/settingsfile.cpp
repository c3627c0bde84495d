/*
 * Keeps one settings scope as an in-memory key tree and reads and writes it as
 * registry-export-style text. SettingsTree stores keys in a flat vector in creation order, with a
 * case-folded index for lookups. parse rebuilds a tree line by line through createKey and
 * putValue, and serialize writes keys and values back in that same order. SettingsFile ties a tree
 * to the scope's file: refresh re-reads the file when its stat stamp changes, and update applies a
 * change to a copy, saves it through QSaveFile, and only then adopts the copy. An unparsable file
 * and a failed user-scope save each show one message until a later read or save succeeds.
 */
#include "shell/settingsfile.h"

#include "shell/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

#include <sys/stat.h>

namespace wv {

namespace {

// A segment holding a character below 0x20 or DEL is rejected, so a key name can never carry a
// line break that would split its "[...]" line in the file.
bool validSegment(const QString& segment)
{
    for (const QChar c : segment) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Used for value names as well as paths; "Language" and "LANGUAGE" are the same entry.
bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Produces text that unquote reads back unchanged. For example, a"b becomes "a\"b", a tab becomes
// \t, NUL becomes \0, and code 0x01 becomes \x01.
QString quote(const QString& text)
{
    QString out(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

// Reads the text of a quoted string starting at pos (on the opening quote);
// leaves pos after the closing quote.
bool unquote(const QString& line, qsizetype& pos, QString& text)
{
    if (pos >= line.size() || line.at(pos) != QLatin1Char('"'))
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the last character of the line has nothing to escape, so the line is
        // invalid.
        if (++pos >= line.size())
            return false;
        switch (line.at(pos).unicode()) {
        case '\\': text += QLatin1Char('\\'); break;
        case '"': text += QLatin1Char('"'); break;
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case '0': text += QChar(0); break;
        // \x must be followed by exactly two hex digits; "\x4" at the end of a line fails the size
        // check.
        case 'x': {
            bool ok = false;
            const int code = line.mid(pos + 1, 2).toInt(&ok, 16);
            if (!ok || line.mid(pos + 1, 2).size() != 2)
                return false;
            text += QChar(char16_t(code));
            pos += 2;
            break;
        }
        default: return false;
        }
    }
    // The line ended before a closing quote was found.
    return false;
}

bool parseData(const QString& data, SettingsValue& value)
{
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        value.type = SettingsValue::Type::String;
        // After the closing quote only blanks may follow; "a" x is rejected.
        return unquote(data, pos, value.text) && data.mid(pos).trimmed().isEmpty();
    }
    // The digits are read as hex and limited to 8 with no sign. For example, dword:0000000a gives
    // 10, and dword:-1 or dword:123456789 is rejected.
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = data.mid(6).trimmed();
        bool ok = false;
        value.type = SettingsValue::Type::Number;
        value.number = digits.toUInt(&ok, 16);
        return ok && !digits.isEmpty() && digits.size() <= 8 && !digits.startsWith(QLatin1Char('-'))
            && !digits.startsWith(QLatin1Char('+'));
    }
    // An empty list gives an empty byte array. Otherwise each comma-separated piece is one or two
    // hex digits, so hex:01,ff gives the bytes 0x01 and 0xFF.
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        value.type = SettingsValue::Type::Binary;
        const QString list = data.mid(4).trimmed();
        if (list.isEmpty())
            return true;
        for (const QString& piece : list.split(QLatin1Char(','))) {
            bool ok = false;
            const QString digits = piece.trimmed();
            const uint byte = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 2 || digits.startsWith(QLatin1Char('+')))
                return false;
            value.bytes.append(static_cast<char>(byte));
        }
        return true;
    }
    // Any other data form, such as an unquoted word, makes the line invalid.
    return false;
}

bool parseValueLine(const QString& line, SettingsValue& value)
{
    qsizetype pos = 0;
    // A leading @ stands for the key's unnamed value and is stored with an empty name, matching
    // how serialize writes it.
    if (line.startsWith(QLatin1Char('@'))) {
        value.name.clear();
        pos = 1;
    } else if (!unquote(line, pos, value.name)) {
        return false;
    }
    // Blanks are allowed between the name and "=".
    while (pos < line.size() && line.at(pos).isSpace())
        ++pos;
    if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
        return false;
    return parseData(line.mid(pos + 1).trimmed(), value);
}

} // namespace

// SettingsTree --------------------------------------------------------------------

QString SettingsTree::normalize(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

int SettingsTree::indexOf(const QString& normalizedPath) const
{
    // Both sides are case-folded, so lookups ignore case. Returns -1 when the key is absent.
    return m_index.value(normalizedPath.toCaseFolded(), -1);
}

void SettingsTree::reindex()
{
    // Needed after erasing keys, because every key after an erased one moves to a lower position
    // in m_keys.
    m_index.clear();
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_index.insert(m_keys[i].path.toCaseFolded(), int(i));
}

const SettingsKeyNode* SettingsTree::findKey(const QString& path) const
{
    const QString key = normalize(path);
    // An empty path means the nameless root node. That node is never in m_keys, so serialize never
    // writes its values.
    if (key.isEmpty())
        return &m_root;
    const int i = indexOf(key);
    return i < 0 ? nullptr : &m_keys[size_t(i)];
}

SettingsKeyNode* SettingsTree::createKey(const QString& path)
{
    const QString key = normalize(path);
    const QStringList segments = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Every segment is checked before anything is created, so an invalid name adds no parents at
    // all.
    for (const QString& segment : segments) {
        if (!validSegment(segment))
            return nullptr;
    }
    // Start below the deepest key that exists: in a file this program wrote
    // that is the parent, so reading it stays linear however deep it goes.
    qsizetype existing = segments.size();
    int at = -1;
    QString partial = key;
    // The walk drops one trailing segment at a time. For example, creating A\B\C when only A
    // exists finds A at existing = 1, then creates A\B and A\B\C. When nothing matches, existing
    // reaches 0 and the walk starts at the root.
    while (existing > 0 && (at = indexOf(partial)) < 0) {
        --existing;
        partial.truncate(std::max<qsizetype>(partial.lastIndexOf(QLatin1Char('\\')), 0));
    }
    SettingsKeyNode* node = at >= 0 ? &m_keys[size_t(at)] : &m_root;
    for (qsizetype s = existing; s < segments.size(); ++s) {
        // A parent keeps the spelling it was first created with.
        const QString parent = node == &m_root ? QString() : node->path + QLatin1Char('\\');
        m_keys.push_back(SettingsKeyNode{parent + segments.at(s), {}});
        const int i = int(m_keys.size() - 1);
        m_index.insert(m_keys.back().path.toCaseFolded(), i);
        node = &m_keys[size_t(i)];
    }
    return node;
}

bool SettingsTree::setValue(const QString& path, const SettingsValue& value)
{
    // An empty path would put the value on the root node, which is never saved, so it is refused
    // instead.
    if (normalize(path).isEmpty())
        return false;
    SettingsKeyNode* key = createKey(path);
    if (!key)
        return false;
    putValue(*key, value);
    return true;
}

// A value of the same name keeps the spelling it was first stored with.
void SettingsTree::putValue(SettingsKeyNode& key, const SettingsValue& value)
{
    // The stored value is replaced wholesale, so its type may change, but it keeps its place in
    // the list.
    for (SettingsValue& existing : key.values) {
        if (samePath(existing.name, value.name)) {
            const QString name = existing.name;
            existing = value;
            existing.name = name;
            return;
        }
    }
    key.values.push_back(value);
}

bool SettingsTree::removeValue(const QString& path, const QString& name)
{
    const QString normalized = normalize(path);
    // Values on the root cannot be removed, because an empty path counts as missing.
    const int i = normalized.isEmpty() ? -1 : indexOf(normalized);
    if (i < 0)
        return false;
    auto& values = m_keys[size_t(i)].values;
    const auto it = std::find_if(values.begin(), values.end(),
                                 [&](const SettingsValue& v) { return samePath(v.name, name); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

bool SettingsTree::removeKey(const QString& path)
{
    const QString key = normalize(path);
    if (key.isEmpty() || indexOf(key) < 0)
        return false;
    // Matching on the trailing backslash keeps a sibling such as A\BC when A\B is removed.
    const QString below = key + QLatin1Char('\\');
    // The remaining keys keep their relative order, so serialize and subKeys still report them in
    // creation order.
    std::erase_if(m_keys, [&](const SettingsKeyNode& node) {
        return samePath(node.path, key) || node.path.startsWith(below, Qt::CaseInsensitive);
    });
    reindex();
    return true;
}

QStringList SettingsTree::subKeys(const QString& path) const
{
    const QString key = normalize(path);
    // An empty path gives an empty prefix, which matches every key, so the top-level keys are
    // listed.
    const QString prefix = key.isEmpty() ? QString() : key + QLatin1Char('\\');
    QStringList names;
    for (const SettingsKeyNode& node : m_keys) {
        if (!node.path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = node.path.mid(prefix.size());
        // Only direct children qualify. Under "A", the key A\B is listed and A\B\C is skipped. A
        // missing key gives an empty list.
        if (!rest.isEmpty() && !rest.contains(QLatin1Char('\\')))
            names.append(rest);
    }
    return names;
}

QByteArray SettingsTree::serialize(const QString& heading) const
{
    QString text = QStringLiteral("; ") + heading + QLatin1Char('\n');
    // Every key gets a section, including keys without values, so keys created empty survive a
    // save and reload.
    for (const SettingsKeyNode& node : m_keys) {
        text += QLatin1String("\n[") + node.path + QLatin1String("]\n");
        for (const SettingsValue& value : node.values) {
            text += value.name.isEmpty() ? QStringLiteral("@") : quote(value.name);
            text += QLatin1Char('=');
            switch (value.type) {
            case SettingsValue::Type::String: text += quote(value.text); break;
            case SettingsValue::Type::Number:
                // A number is written as 8 zero-padded hex digits, so 10 becomes dword:0000000a,
                // which parseData accepts back.
                text += QStringLiteral("dword:%1").arg(value.number, 8, 16, QLatin1Char('0'));
                break;
            case SettingsValue::Type::Binary: {
                QStringList bytes;
                for (const char b : value.bytes)
                    bytes.append(QStringLiteral("%1").arg(uint(uchar(b)), 2, 16, QLatin1Char('0')));
                text += QLatin1String("hex:") + bytes.join(QLatin1Char(','));
                break;
            }
            }
            text += QLatin1Char('\n');
        }
    }
    return text.toUtf8();
}

bool SettingsTree::parse(const QByteArray& bytes, SettingsTree& tree, QString& error)
{
    // A stateless decoder checked with hasError rejects the whole file on any invalid UTF-8 byte.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        error = QStringLiteral("it is not UTF-8 text");
        return false;
    }
    // The output tree is cleared first and may hold partial content after a failure. load passes a
    // scratch tree and keeps it only on success.
    tree = SettingsTree();
    SettingsKeyNode* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // trimmed also removes a trailing \r, so files with CRLF line ends parse the same way.
        const QString line = lines.at(n).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // The line number is 1-based, counting blank and comment lines.
        const QString where = QStringLiteral(" (line %1)").arg(n + 1);
        if (line.startsWith(QLatin1Char('['))) {
            // mid drops the brackets. "[]" and "[\]" normalize to empty and are rejected. A
            // repeated section reopens the existing key, because createKey returns it.
            const QString path = normalize(line.mid(1, line.size() - 2));
            current = line.endsWith(QLatin1Char(']')) && !path.isEmpty() ? tree.createKey(path) : nullptr;
            if (!current) {
                error = QStringLiteral("a key name is not valid") + where;
                return false;
            }
            continue;
        }
        SettingsValue value;
        if (!current) {
            error = QStringLiteral("a value stands before the first key") + where;
            return false;
        }
        if (!parseValueLine(line, value)) {
            error = QStringLiteral("a value line is not valid") + where;
            return false;
        }
        // A repeated value name in the file replaces the earlier one, so the last line wins.
        putValue(*current, value);
    }
    return true;
}

// SettingsFile ----------------------------------------------------------------------

SettingsFile::Stamp SettingsFile::stampOf(const QString& path)
{
    // A failed stat leaves exists false. This covers a missing file, which then counts as a
    // separate state from any existing file.
    Stamp stamp;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    // The stamp holds device, inode, size and modification time to the nanosecond. A file replaced
    // by another one shows a new inode even when its size and time match.
    stamp.exists = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.seconds = qint64(info.st_mtim.tv_sec);
    stamp.nanoseconds = qint64(info.st_mtim.tv_nsec);
    return stamp;
}

long SettingsFile::refresh()
{
    // The path is computed again on every call. If it changes, for example because $WORDVANE_HOME
    // changed, the old state and the one-time report are dropped.
    const QString path = settingsFilePath(m_root);
    if (path != m_path) {
        m_path = path;
        m_state = State::Unloaded;
        m_reported = false;
    }
    const Stamp stamp = stampOf(path);
    // The file is parsed only on the first call or when its stamp differs, so repeated reads of an
    // unchanged file cost one stat.
    if (m_state == State::Unloaded || !(stamp == m_stamp))
        load(path, stamp);
    switch (m_state) {
    case State::Ok: return Success;
    case State::Corrupt: return InvalidData;
    case State::Unreadable:
    case State::Unloaded: break;
    }
    // An unreadable file and a still-unloaded state both report AccessDenied.
    return AccessDenied;
}

void SettingsFile::load(const QString& path, const Stamp& stamp)
{
    m_stamp = stamp;
    m_tree = SettingsTree();
    // A missing file is an empty tree in the Ok state, so the first write simply creates it.
    if (!stamp.exists) {
        m_state = State::Ok;
        return;
    }
    QFile file(path);
    // A folder at the path, or a file that cannot be opened, is Unreadable and shows no message.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        m_state = State::Unreadable;
        return;
    }
    const QByteArray bytes = file.readAll();
    QString error;
    SettingsTree parsed;
    if (SettingsTree::parse(bytes, parsed, error)) {
        m_tree = std::move(parsed);
        m_state = State::Ok;
        m_reported = false;
        return;
    }
    // The tree stays empty, so every read sees missing keys. The stamp was already stored, so the
    // same broken file is not parsed again until it changes.
    m_state = State::Corrupt;
    if (m_reported)
        return;
    // State is set before the box: a read while the box is open must not report again.
    m_reported = true;
    ShowPlainMessage(QStringLiteral("The settings file \"%1\" cannot be read: %2.\r\n"
                                    "It is left as it is, and settings are not saved to it "
                                    "until it is repaired or removed.")
                         .arg(QDir::toNativeSeparators(path), error),
                     Mb::Exclamation);
}

const SettingsValue* SettingsFile::findValue(const QString& path, const QString& name) const
{
    const SettingsKeyNode* key = m_tree.findKey(path);
    if (!key)
        return nullptr;
    // The match ignores case, and an empty name finds the unnamed value. This reads m_tree as it
    // stands; only refresh brings the tree up to date with the file.
    for (const SettingsValue& value : key->values) {
        if (value.name.compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    }
    return nullptr;
}

long SettingsFile::update(const std::function<bool(SettingsTree&)>& change)
{
    // Refreshing first applies the change to the file's latest content. A corrupt or unreadable
    // file returns its code here, so it is never overwritten.
    const long code = refresh();
    if (code != Success)
        return code;
    // The change works on a copy, so a change that does not apply, or a failed save, leaves m_tree
    // as it was.
    SettingsTree changed = m_tree;
    if (!change(changed))
        return NotFound;
    QString reason;
    if (!save(changed, reason)) {
        reportSaveFailure(reason);
        return AccessDenied;
    }
    m_saveFailureReported = false;
    m_tree = std::move(changed);
    // The stamp of the new file is taken so that the next refresh does not re-parse the write just
    // made.
    m_stamp = stampOf(m_path);
    return Success;
}

bool SettingsFile::save(const SettingsTree& tree, QString& reason)
{
    const QFileInfo info(m_path);
    if (info.isDir()) {
        reason = QStringLiteral("a folder has its name");
        return false;
    }
    // mkpath creates every missing folder, for example ~/.config/wordvane on a first save.
    if (!QDir().mkpath(info.absolutePath())) {
        reason = QStringLiteral("its folder cannot be created");
        return false;
    }
    QSaveFile file(m_path);
    const QString heading = m_root == RegistryRoot::CurrentUser
        ? QStringLiteral("Wordvane settings, user scope")
        : QStringLiteral("Wordvane settings, machine scope");
    const QByteArray bytes = tree.serialize(heading);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    reason = file.errorString();
    file.cancelWriting();
    return false;
}

// The machine scope needs administrator rights and fails silently, as the
// registry did. A user whose own settings cannot be saved is told once (until
// a save works again), so a changed setting is never lost without a word.
void SettingsFile::reportSaveFailure(const QString& reason)
{
    if (m_root != RegistryRoot::CurrentUser || m_saveFailureReported)
        return;
    // The flag is set before the box is shown, so a save attempted while the box is open does not
    // report again. A successful update clears it.
    m_saveFailureReported = true;
    ShowPlainMessage(QStringLiteral("Your settings could not be saved to \"%1\": %2.\r\n"
                                    "The file was left as it was; the setting just changed is not kept.")
                         .arg(QDir::toNativeSeparators(m_path), reason),
                     Mb::Exclamation);
}

} // namespace wv
