/*
 * Implements the Interaction calls with Qt dialogs parented to the active window. The mbmap
 * functions turn an integer message-box code into Qt buttons, icon and default button, and a
 * pressed button back into an answer code. message builds a plain-text box, widens it to fit its
 * title and maps the clicked button back. fileDialog turns the pipe-separated filter and its
 * 1-based index into Qt name filters, presets folder and name, and returns the chosen files with
 * the 1-based index of the filter in use.
 */
#include "shell/widgetinteraction.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>

namespace wv {

namespace mbmap {

namespace {
QList<QMessageBox::StandardButton> orderedButtons(int code)
{
    using B = QMessageBox;
    // The low three bits pick the set, listed in display order because defaultButtonFor picks by
    // position; any unlisted value gives Ok alone.
    switch (code & 7) {
    case Mb::OkCancel: return {B::Ok, B::Cancel};
    case Mb::AbortRetryIgnore: return {B::Abort, B::Retry, B::Ignore};
    case Mb::YesNoCancel: return {B::Yes, B::No, B::Cancel};
    case Mb::YesNo: return {B::Yes, B::No};
    case Mb::RetryCancel: return {B::Retry, B::Cancel};
    default: return {B::Ok};
    }
}
} // namespace

QMessageBox::StandardButtons buttonsFor(int code)
{
    QMessageBox::StandardButtons set;
    for (auto b : orderedButtons(code))
        set |= b;
    return set;
}

QMessageBox::Icon iconFor(int code)
{
    // Only bits 0x70 choose the icon; an unlisted value gives no icon.
    switch (code & 0x70) {
    case Mb::Critical: return QMessageBox::Critical;
    case Mb::Question: return QMessageBox::Question;
    case Mb::Exclamation: return QMessageBox::Warning;
    case Mb::Information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton defaultButtonFor(int code)
{
    const auto buttons = orderedButtons(code);
    int index = 0;
    // DefaultButton3 is tested first, so it wins when both bits are set.
    if (code & Mb::DefaultButton3)
        index = 2;
    else if (code & Mb::DefaultButton2)
        index = 1;
    // A position past the set falls back to the first button: DefaultButton3 with OkCancel asks
    // for index 2 of two buttons and gets Ok.
    return buttons.value(index, buttons.first());
}

int answerFor(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return Mb::Ok;
    case QMessageBox::Cancel: return Mb::Cancel;
    case QMessageBox::Abort: return Mb::Abort;
    case QMessageBox::Retry: return Mb::Retry;
    case QMessageBox::Ignore: return Mb::Ignore;
    case QMessageBox::Yes: return Mb::Yes;
    case QMessageBox::No: return Mb::No;
    // Buttons outside the Mb set give 0, the same as closing without a button.
    default: return 0;
    }
}

} // namespace mbmap

QStringList nameFiltersFor(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are read in description/pattern pairs; a trailing description without patterns is
    // dropped, so "Text|*.txt|All" yields one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        // "Text (*.txt)" already names its patterns; Qt reads them from the last parentheses.
        if (description.endsWith(QLatin1Char(')'))) {
            // Strips patterns the description already shows: "Text (*.txt)|*.txt" gives "Text
            // (*.txt)", not "Text (*.txt) (*.txt)". Because open must exceed 0, a description that
            // is only "(...)" is kept as it is.
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (QString p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // On Linux "*.*" would hide files without an extension.
            patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // "|*.doc" gives "*.doc (*.doc)".
        if (description.isEmpty())
            description = patterns.join(QLatin1Char(' '));
        result << description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

void setUpApplicationIdentity(const QString& version)
{
    QApplication::setApplicationName(QStringLiteral("wordvane"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("wordvane"));
}

int messageBoxWidthForTitle(const QString& title)
{
    // Title bars use a bold face of about the application's size; the room
    // added is for the window icon and the close, maximise and minimise buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kDecoration = 160;
    constexpr int kWidest = 900; // a longer title is cut rather than the box made huge
    return std::min(QFontMetrics(font).horizontalAdvance(title) + kDecoration, kWidest);
}

int WidgetInteraction::message(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    QString text = request.prompt;
    // CRLF is replaced first so that it becomes one newline and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setIcon(mbmap::iconFor(request.buttons));
    box.setStandardButtons(mbmap::buttonsFor(request.buttons));
    box.setDefaultButton(mbmap::defaultButtonFor(request.buttons));
    // Last: setting the texts and buttons lays the box out anew.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The spacer fills a new row under the whole grid, and its Minimum policy keeps the box at
        // least that wide.
        grid->addItem(new QSpacerItem(messageBoxWidthForTitle(request.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (box.exec() < 0)
        return 0;
    auto* clicked = box.clickedButton();
    // Closing the box without a button leaves clickedButton null and the answer 0.
    return clicked ? mbmap::answerFor(box.standardButton(clicked)) : 0;
}

FileDialogResult WidgetInteraction::fileDialog(const FileDialogRequest& request)
{
    FileDialogResult result;
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    const bool save = request.kind == DialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);

    const QStringList filters = nameFiltersFor(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The 1-based index is clamped: 0 or less selects the first filter, and 5 with two filters
        // selects the second.
        const QString chosen = filters.value(qBound(1, request.filterIndex, int(filters.size())) - 1);
        dialog.selectNameFilter(chosen);
        if (save) {
            // A name typed without extension gets the one of the chosen type.
            auto applySuffix = [&dialog](const QString& nameFilter) {
                // Takes the patterns after the last '(', then the first of them: "*.txt" gives the
                // suffix "txt", while "*" or "*.t*" gives none.
                const QString patterns = nameFilter.section(QLatin1Char('('), -1).chopped(1);
                const QString first = patterns.section(QLatin1Char(' '), 0, 0);
                dialog.setDefaultSuffix(first.startsWith(QLatin1String("*.")) && !first.mid(2).contains(QLatin1Char('*'))
                                            ? first.mid(2)
                                            : QString());
            };
            applySuffix(chosen);
            // Reapplied whenever the user picks another type, so the suffix follows the current
            // filter.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, applySuffix);
        }
    }
    QString dir = request.initialDir;
    if (!request.fileName.isEmpty()) {
        const QFileInfo info(request.fileName);
        // An absolute name replaces initialDir with its own folder; a relative name keeps
        // initialDir and only preselects the name.
        if (info.isAbsolute())
            dir = info.absolutePath();
        dialog.selectFile(info.fileName());
    }
    if (!dir.isEmpty())
        dialog.setDirectory(QDir::fromNativeSeparators(dir));

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    result.accepted = true;
    result.fileNames = dialog.selectedFiles();
    result.fileName = result.fileNames.first();
    // A selected filter that is not in the list gives indexOf -1, hence 0, which the next step
    // raises to 1.
    result.filterIndex = filters.isEmpty() ? 1 : int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (result.filterIndex < 1)
        result.filterIndex = 1;
    return result;
}

QString WidgetInteraction::browseForFolder(const QString& title, const QString& startDir)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startDir);
}

std::optional<FontChoice> WidgetInteraction::chooseFont(const FontChoice& initial, const QString& title)
{
    QFont font(initial.family);
    // A size of zero or less keeps the family's default size.
    if (initial.pointSize > 0)
        font.setPointSizeF(initial.pointSize);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    bool ok = false;
    font = QFontDialog::getFont(&ok, font, QApplication::activeWindow(), title);
    // Cancelling the dialog gives nullopt, not the initial font.
    if (!ok)
        return std::nullopt;
    return FontChoice{font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

} // namespace wv
