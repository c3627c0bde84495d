// Feeds arbitrary bytes to the settings file parser. A file it accepts must
// come back the same after being written and read again (the program writes
// the file on every change), and the tree must answer its own questions.

#include "shell/settingsfile.h"

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void walk(const wv::SettingsTree& tree, const QString& path, int depth)
{
    require(depth < 1000);
    for (const QString& name : tree.subKeys(path)) {
        const QString child = path.isEmpty() ? name : path + QLatin1Char('\\') + name;
        require(tree.findKey(child) != nullptr);
        walk(tree, child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    wv::SettingsTree tree;
    QString error;
    if (!wv::SettingsTree::parse(bytes, tree, error)) {
        require(!error.isEmpty());
        return 0;
    }
    const QByteArray written = tree.serialize(QStringLiteral("fuzz"));
    wv::SettingsTree reread;
    require(wv::SettingsTree::parse(written, reread, error));
    require(reread.serialize(QStringLiteral("fuzz")) == written);
    walk(tree, QString(), 0);

    // A change to the tree is written and read back as well.
    wv::SettingsTree changed = tree;
    wv::SettingsValue value;
    value.name = QStringLiteral("Fuzz");
    value.text = QString::fromUtf8(bytes.left(64));
    if (changed.setValue(QStringLiteral("Software\\Fuzz"), value)) {
        const QByteArray second = changed.serialize(QStringLiteral("fuzz"));
        require(wv::SettingsTree::parse(second, reread, error));
        require(reread.serialize(QStringLiteral("fuzz")) == second);
    }
    return 0;
}
