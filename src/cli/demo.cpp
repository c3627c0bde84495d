#include "cli/demo.h"

#include <QFile>

namespace wv::cli {

void Demo::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document."));
}

int Demo::run(const QCommandLineParser& parser)
{
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        err() << "wordvane-cli demo: name one document" << Qt::endl;
        return 2;
    }
    QFile f(files[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        err() << "wordvane-cli demo: cannot read " << files[0] << ": " << f.errorString() << Qt::endl;
        return 1;
    }
    const QString text = QString::fromUtf8(f.readAll());
    out() << text << Qt::endl;
    return 0;
}

} // namespace wv::cli
