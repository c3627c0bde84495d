#include "editor/highlighttoggle.h"

#include "editor/frmmain.h"
#include "editor/highlight.h"
#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/services.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace wv {

namespace {

const QString kObjectName = QStringLiteral("changeHighlighter");

// The mark takes the font of the replacement it stands before.
QTextCharFormat markFormat(QTextDocument* doc, int position)
{
    QTextCursor probe(doc);
    probe.setPosition(position);
    if (!probe.atBlockEnd())
        probe.movePosition(QTextCursor::NextCharacter);
    QTextCharFormat format = probe.charFormat();
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(255, 0, 0));
    format.setFontStrikeOut(true);
    return format;
}

// The document is not repainted while the marks go in, and is shown again
// however the writing ends.
class PaintPause {
public:
    explicit PaintPause(QWidget* widget)
        : m_widget(widget)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_widget->setUpdatesEnabled(false);
    }
    ~PaintPause()
    {
        m_widget->setUpdatesEnabled(true);
        QApplication::restoreOverrideCursor();
    }
    PaintPause(const PaintPause&) = delete;
    PaintPause& operator=(const PaintPause&) = delete;

private:
    QWidget* m_widget;
};

} // namespace

ChangeHighlighter::ChangeHighlighter(FrmMain& editor, QPushButton* toggle)
    : QObject(&editor)
    , m_editor(editor)
    , m_toggle(toggle)
{
    setObjectName(kObjectName);
    m_toggle->installEventFilter(this);
    // Wide enough for either caption, so the strip does not jump on a click.
    const QFontMetrics metrics(m_toggle->font());
    const int padding = m_toggle->sizeHint().width() - metrics.horizontalAdvance(m_toggle->text());
    m_toggle->setMinimumWidth(std::max(m_toggle->minimumWidth(),
                                       padding + metrics.horizontalAdvance(QString::fromLatin1(NoHighlightCaption))));
    // Made during a click on the toggle: that click counts as the mouse's.
    m_mouseRelease = m_toggle->underMouse();
    connect(&editor, &FrmMain::documentReplaced, this, &ChangeHighlighter::forgetRun);
}

ChangeHighlighter& ChangeHighlighter::of(FrmMain& editor)
{
    if (auto* existing = editor.findChild<ChangeHighlighter*>(kObjectName, Qt::FindDirectChildrenOnly))
        return *existing;
    auto* toggle = editor.findChild<QPushButton*>(QStringLiteral("chkHighlight"));
    Q_ASSERT(toggle);
    return *new ChangeHighlighter(editor, toggle);
}

RichTextBox* ChangeHighlighter::box() const
{
    return m_editor.document();
}

bool ChangeHighlighter::marksShown() const
{
    return m_toggle->text() == QLatin1String(NoHighlightCaption);
}

bool ChangeHighlighter::isPressed() const
{
    return m_toggle->isChecked();
}

void ChangeHighlighter::enableToggle()
{
    m_toggle->setEnabled(true);
}

void ChangeHighlighter::disableToggle()
{
    m_toggle->setEnabled(false);
}

void ChangeHighlighter::releaseToggle()
{
    m_toggle->setChecked(false);
    m_toggle->setText(QString::fromLatin1(HighlightCaption));
}

void ChangeHighlighter::forgetRun()
{
    releaseToggle();
    m_toggle->setEnabled(false);
    box()->setLocked(false);
    m_preHighlightRtf.clear();
    clearLastReplacementTrail();
    DelWordsInserts();
    clearStepUndoStack();
}

bool ChangeHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_toggle) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            m_mouseRelease = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            m_mouseRelease = false;
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ChangeHighlighter::toggleClicked()
{
    const bool byMouse = m_mouseRelease;
    m_mouseRelease = false;
    m_toggle->setText(QString::fromLatin1(m_toggle->isChecked() ? NoHighlightCaption : HighlightCaption));
    switchMarks();
    if (byMouse)
        afterMouseClick();
}

void ChangeHighlighter::switchMarks()
{
    try {
        if (hasWordsInserts()) {
            colourInsertedItems();
            return;
        }
        const ReplacementTrail* trail = lastReplacementTrail();
        if (!trail || trail->size() < 2)
            return;
        if (!m_toggle->isChecked()) {
            // Nothing was written when the marks were asked for: the document stays.
            if (!m_preHighlightRtf.isEmpty())
                box()->setRtf(m_preHighlightRtf);
            return;
        }
        m_preHighlightRtf = box()->rtf();
        writeMarks();
    } catch (...) {
        // Ends quietly: the caption has switched, the document is shown again.
        DelWordsInserts();
    }
}

void ChangeHighlighter::writeMarks()
{
    RichTextBox* b = box();
    const int caret = b->selStart();
    {
        PaintPause pause(b);
        const QList<HighlightMark> marks = highlightMarks(b->text(), *lastReplacementTrail());
        QTextDocument* doc = b->document();
        QTextCursor cursor(doc);
        cursor.beginEditBlock();
        for (const HighlightMark& mark : marks) {
            const int position = b->toPosition(int(mark.offset));
            cursor.setPosition(position);
            cursor.insertText(mark.text, markFormat(doc, position));
        }
        cursor.endEditBlock();
    }
    b->setSelStart(caret);
    DelWordsInserts();
}

void ChangeHighlighter::colourInsertedItems()
{
    m_insertMarkColour = nextInsertMarkColour(m_insertMarkColour);
    const QColor colour = m_insertMarkColour == 255 ? QColor(255, 0, 0) : QColor(0, 0, 0);
    RichTextBox* b = box();
    const int start = b->selStart();
    const int length = b->selLength();
    {
        PaintPause pause(b);
        for (const ColourSpan& span : insertedItemSpans(b->text(), getWordsInserts())) {
            b->setSelStart(int(span.offset));
            b->setSelLength(int(span.length));
            b->setSelColor(colour);
        }
    }
    b->setSelStart(start);
    b->setSelLength(length);
}

void ChangeHighlighter::afterMouseClick()
{
    if (marksShown()) {
        box()->setLocked(true);
        return;
    }
    box()->setLocked(false);
    // Only the bold goes: the text is exactly that of before the marks, its
    // blanks included (Remove Bold's source edit and blank collapsing would
    // change "spot." into "spot ." and join blanks the writer put there).
    box()->clearAllBold();
}

void ChangeHighlighter::restoreOriginal()
{
    if (marksShown()) {
        ShowMessage(restoreWhileMarksMessage());
        return;
    }
    RichTextBox* b = box();
    const QString original = m_editor.backupBox()->text();
    // No run or tool has filled the backup yet: there is nothing to go back to,
    // and "restoring" the empty backup would wipe the document.
    if (original == b->text() || original.isEmpty()) {
        ShowMessage(restoreNoChangesMessage());
        return;
    }
    if (ShowMessage(restoreQuestion(), Mb::YesNo | Mb::Question | Mb::DefaultButton2) != Mb::Yes)
        return;
    b->setText(original);
    clearStepUndoStack();
    // The text of before the run, without the bold of the run's synonyms.
    b->clearAllBold();
    m_toggle->setEnabled(false);
    b->setLocked(false);
}

} // namespace wv
