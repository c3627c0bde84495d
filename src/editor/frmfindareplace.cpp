/*
 * Runs the find and replace dialog over the editor's document. The Find tab searches forward from
 * the position held in m_state. The Replace tab either selects the first occurrence from the top,
 * or runs replaceAllText over the whole text and sets the result back. The two tabs' whole-word
 * and match-case boxes are linked in pairs, and the find text follows the user from tab to tab.
 * Each search or replacement adds its text to that combo's history, and the Find tab's button
 * state is mirrored to the editor's Find Next.
 */
#include "editor/frmfindareplace.h"
#include "ui_frmfindareplace.h"

#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "shell/errorlog.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"

#include <QApplication>
#include <QLineEdit>

namespace wv {

namespace {
const QString kModule = QStringLiteral("FrmFindAReplace");
constexpr qint64 kProgressStep = 2000; // words between two progress updates
} // namespace

FrmFindAReplace::FrmFindAReplace(FrmMain* editor)
    : QDialog(editor)
    , ui(std::make_unique<Ui::FrmFindAReplace>())
    , m_editor(editor)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The pairs are linked once, at construction.
    linkCheckBoxes();
    connect(ui->TbsFindAR, &QTabWidget::currentChanged, this, &FrmFindAReplace::onTabChanged);
    connect(ui->CmdFindN, &QPushButton::clicked, this, &FrmFindAReplace::find);
    // Cancel on the Find tab only hides the dialog, keeping m_state; Cancel on the Replace tab
    // closes it, as reject does.
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QWidget::hide);
    connect(ui->CmdReplaceAll, &QPushButton::clicked, this, &FrmFindAReplace::replaceAll);
    connect(ui->CmdReplace, &QPushButton::clicked, this, &FrmFindAReplace::replaceAll);
    connect(ui->CmdFindN2, &QPushButton::clicked, this, &FrmFindAReplace::findFirstToReplace);
    connect(ui->CmdCancel2, &QPushButton::clicked, this, &QWidget::close);
    for (QComboBox* box : {ui->CmbFind, ui->CmbFind2, ui->CmbReplace})
        connect(box, &QComboBox::editTextChanged, this, &FrmFindAReplace::updateButtons);
    // Return in an empty combo does nothing.
    connect(ui->CmbFind->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!ui->CmbFind->currentText().isEmpty())
            find();
    });
    connect(ui->CmbReplace->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (!ui->CmbReplace->currentText().isEmpty())
            replaceAll();
    });
    ui->CmdFindN2->setDefault(true);
    // With all combos empty at start, every action button begins disabled.
    updateButtons();
}

FrmFindAReplace::~FrmFindAReplace()
{
    // Destroyed with the editor while hidden: the name must not stay taken.
    if (isRegisteredWindow(this))
        UnregisterWindow(objectName());
}

bool FrmFindAReplace::load()
{
    // False when the window list refuses the dialog; replaceWord then gives up.
    return adoptWindow(this, WindowRole::Window);
}

void FrmFindAReplace::showFindTab()
{
    ui->TbsFindAR->setCurrentWidget(ui->tabFind);
    show();
    raise();
    activateWindow();
    ui->CmbFind->setFocus();
    // Selecting the old text lets typing replace it.
    ui->CmbFind->lineEdit()->selectAll();
}

void FrmFindAReplace::showReplaceTab()
{
    ui->TbsFindAR->setCurrentWidget(ui->tabReplace);
    show();
    raise();
    activateWindow();
    ui->CmbFind2->setFocus();
}

QString FrmFindAReplace::findText() const
{
    return ui->CmbFind->currentText();
}

void FrmFindAReplace::reject()
{
    // Escape is the Cancel of the tab in front: the Find tab only hides the
    // dialog, the Replace tab closes it.
    const bool closeIt = ui->TbsFindAR->currentWidget() == ui->tabReplace;
    // closeIt is read from the tab in front, which the reject does not change.
    QDialog::reject();
    if (closeIt)
        close();
}

// A click on one of a pair sets the other to the same state.
void FrmFindAReplace::linkCheckBoxes()
{
    const auto link = [this](QCheckBox* a, QCheckBox* b) {
        // clicked fires only on user clicks, not on setChecked, so a linked pair never echoes back
        // and forth.
        connect(a, &QCheckBox::clicked, b, &QCheckBox::setChecked);
        connect(b, &QCheckBox::clicked, a, &QCheckBox::setChecked);
    };
    link(ui->ChkMay, ui->ChkMay2);
    link(ui->ChkPalabrasC, ui->ChkPalabrasC2);
}

void FrmFindAReplace::onTabChanged(int index)
{
    // The text to find goes along to the tab in front.
    if (index == ui->TbsFindAR->indexOf(ui->tabReplace) && m_currentTab != index)
        ui->CmbFind2->setCurrentText(ui->CmbFind->currentText());
    else if (index == ui->TbsFindAR->indexOf(ui->tabFind) && m_currentTab != index)
        ui->CmbFind->setCurrentText(ui->CmbFind2->currentText());
    m_currentTab = index;
}

void FrmFindAReplace::updateButtons()
{
    const bool findFilled = !ui->CmbFind->currentText().isEmpty();
    ui->CmdFindN->setEnabled(findFilled);
    // The editor's Find Next follows the Find tab's combo.
    if (m_editor)
        m_editor->setFindNextEnabled(findFilled);
    const bool replaceFilled = !ui->CmbReplace->currentText().isEmpty();
    // Both replace buttons depend on the replacement text; an empty find text is caught inside
    // replaceAll.
    ui->CmdReplaceAll->setEnabled(replaceFilled);
    ui->CmdReplace->setEnabled(replaceFilled);
    ui->CmdFindN2->setEnabled(!ui->CmbFind2->currentText().isEmpty());
}

FindOptions FrmFindAReplace::findOptions() const
{
    // Fields are set in FindOptions' order: ChkPalabrasC sets wholeWord, and ChkMay sets
    // matchCase.
    return {ui->ChkPalabrasC->isChecked(), ui->ChkMay->isChecked()};
}

FindOptions FrmFindAReplace::replaceOptions() const
{
    return {ui->ChkPalabrasC2->isChecked(), ui->ChkMay2->isChecked()};
}

void FrmFindAReplace::recordHistory(QComboBox* box, const QString& text)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    const QStringList history = addToHistory(items, text);
    // An unchanged history returns early and leaves the combo untouched.
    if (history == items)
        return;
    // The blocker keeps clear and addItems from firing editTextChanged into updateButtons; the
    // typed text is put back afterwards.
    const QSignalBlocker block(box);
    const QString current = box->currentText();
    box->clear();
    box->addItems(history);
    box->setCurrentText(current);
}

QString FrmFindAReplace::activeControlName() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The walk goes up to the nearest named ancestor, stopping at the dialog.
    while (focus && focus != this && focus->objectName().isEmpty())
        focus = focus->parentWidget();
    // The line edit of a combo box reports as the combo box.
    if (focus && qobject_cast<const QLineEdit*>(focus) && focus->parentWidget())
        focus = focus->parentWidget();
    // With nothing named in focus, errors are reported under "CmdReplaceAll".
    return focus && !focus->objectName().isEmpty() ? focus->objectName() : QStringLiteral("CmdReplaceAll");
}

static RichTextBox::FindOptions boxOptions(FindOptions options)
{
    RichTextBox::FindOptions flags;
    if (options.wholeWord)
        flags |= RichTextBox::WholeWord;
    if (options.matchCase)
        flags |= RichTextBox::MatchCase;
    return flags;
}

void FrmFindAReplace::find()
{
    if (!m_editor)
        return;
    try {
        // Find Next is re-enabled, since Cancel on a failed search turns it off.
        m_editor->setFindNextEnabled(true);
        const QString text = ui->CmbFind->currentText();
        RichTextBox* box = m_editor->document();
        // The search runs from the kept start to the end of the text.
        const int at = box->find(text, m_state.nextStart, -1, boxOptions(findOptions()));
        // The text is recorded whether or not it was found.
        recordHistory(ui->CmbFind, text);
        m_editor->focusDocument();
        if (at >= 0) {
            m_state.found(at, int(text.size()));
            return;
        }
        m_state.notFound();
        const int answer = ShowPlainMessage(QStringLiteral("The element searched was not found\r\n"),
                                            Mb::OkCancel | Mb::Exclamation, QString::fromLatin1(ApplicationTitle));
        // OK wraps the next search to the top; Cancel disables the editor's Find Next and returns
        // focus to the find box, leaving nextStart where it was.
        if (answer == Mb::Ok) {
            m_state.restart();
        } else {
            m_editor->setFindNextEnabled(false);
            activateWindow();
            ui->CmbFind->setFocus();
        }
    } catch (const std::exception& e) {
        ErrorReporter(e, QStringLiteral("Click"), kModule);
    }
}

void FrmFindAReplace::findFirstToReplace()
{
    if (!m_editor)
        return;
    // The label is read before the search moves focus into the document.
    const QString label = activeControlName();
    try {
        const QString text = ui->CmbFind2->currentText();
        // Always from the top, and m_state is left alone, so the Find tab's position is not
        // affected; the position found is not kept.
        m_editor->document()->find(text, 0, -1, boxOptions(replaceOptions()));
        recordHistory(ui->CmbFind2, text);
        m_editor->focusDocument();
    } catch (const std::exception& e) {
        ErrorReporter(e, label, kModule);
    }
}

void FrmFindAReplace::setReplaceTexts(const QString& find, const QString& replacement)
{
    ui->CmbFind2->setCurrentText(find);
    ui->CmbReplace->setCurrentText(replacement);
}

void FrmFindAReplace::replaceAll()
{
    if (!m_editor)
        return;
    const QString label = activeControlName();
    try {
        const QString find = ui->CmbFind2->currentText();
        const QString replacement = ui->CmbReplace->currentText();
        // Replace buttons are enabled by the replacement text alone, so an empty find text is
        // caught here.
        if (find.isEmpty()) {
            ShowPlainMessage(QStringLiteral("Please enter the text to find."), Mb::Exclamation,
                             QString::fromLatin1(ApplicationTitle));
            ui->CmbFind2->setFocus();
            return;
        }
        RichTextBox* box = m_editor->document();
        const FindOptions options = replaceOptions();
        std::optional<QString> result;
        if (options.matchCase) {
            // Without a callback, replaceAllText reports no progress and cannot be stopped.
            result = replaceAllText(box->text(), find, replacement, options);
        } else {
            // Word by word: a progress bar that can stop the run.
            ui->FrReplacePro->show();
            std::unique_ptr<Progress> progress = openProgress(ProgressStyle::Bar, QStringLiteral("Replacing Words..."));
            result = replaceAllText(box->text(), find, replacement, options, [&](qint64 done, qint64 total) {
                // Only every kProgressStep-th word and the last one reach the bars; e.g. 4500
                // words update at 2000, 4000 and 4500.
                if (done % kProgressStep != 0 && done != total)
                    return true;
                // Counts are clamped into int, the range the progress bar holds.
                ui->PrgReplace->setMaximum(int(std::min<qint64>(total, INT_MAX)));
                ui->PrgReplace->setValue(int(std::min<qint64>(done, INT_MAX)));
                // The progress window's answer decides whether the run goes on.
                return progress->update(done, total);
            });
            progress->close();
            ui->FrReplacePro->hide();
        }
        // The replacement enters the history even when the run was stopped.
        recordHistory(ui->CmbReplace, replacement);
        // A stopped run leaves the document as it was.
        if (result)
            box->setText(*result);
    } catch (const std::exception& e) {
        // The progress frame is hidden when the run fails partway.
        ui->FrReplacePro->hide();
        ErrorReporter(e, label, kModule);
    }
}

} // namespace wv
