/*
 * Collects the options for an automatic synonymizing run: a grade (100, 80 or 60), a replacement
 * pattern from six radio options or a custom pair of numbers typed into txtOne and txtOf, "Extra
 * strong replacement" and the two fit check boxes. The constructor loads the fit boxes from the
 * stored settings and wires the pattern options. Choosing the custom option focuses txtOne,
 * choosing any other clears the numbers, and focusing txtOne checks optPat_5. The event filter
 * stops non-digit keys in txtOne with a message. run validates the numbers, stores everything in
 * m_options for the caller and accepts; the help button opens a popup balloon with the grade
 * meanings.
 */
#include "editor/frmpattern.h"
#include "ui_frmpattern.h"

#include "shell/interaction.h"
#include "shell/services.h"
#include "synonyms/frmbypassedit.h"
#include "ui/icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace wv {

namespace {

// A key that types a character other than a digit (main keyboard or keypad).
bool typesNonDigit(const QKeyEvent* key)
{
    // Empty text or a Ctrl, Alt or Meta chord is not typing, so it passes through to shortcuts and
    // editing.
    const QString text = key->text();
    if (text.isEmpty() || key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return false; // Backspace, Tab, Enter, Escape: editing, not typing
        // isDigit is true for digits of any script; the unicode check keeps only ASCII 0 to 9,
        // matching the validator, so U+0663 counts as a non-digit.
        if (!c.isDigit() || c.unicode() > u'9')
            return true;
    }
    // Every character was an ASCII digit.
    return false;
}

// A balloon under a control: icon, bold title and text, closed by any click
// or by Escape (it is a popup).
QFrame* makeBalloon(QWidget* owner, const QString& title, const QString& text)
{
    // As a Qt::Popup it closes on any click outside; WA_DeleteOnClose then deletes it, which
    // clears the QPointer in frmPattern.
    auto* balloon = new QFrame(owner, Qt::Popup);
    balloon->setObjectName(QStringLiteral("balloonHelp"));
    balloon->setAttribute(Qt::WA_DeleteOnClose);
    balloon->setFrameShape(QFrame::Box);
    // The selector is scoped to the object name so the border does not spread to the child labels.
    balloon->setStyleSheet(QStringLiteral("QFrame#balloonHelp { background: #fffbe6; border: 1px solid #b8a978; }"
                                          "QLabel { background: transparent; color: #2b2b2b; }"));

    auto* icon = new QLabel(balloon);
    icon->setObjectName(QStringLiteral("lblBalloonIcon"));
    // The icon is the platform's small icon size plus 8 pixels on each side.
    const int side = owner->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8;
    icon->setPixmap(owner->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* heading = new QLabel(title, balloon);
    heading->setObjectName(QStringLiteral("lblBalloonTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* body = new QLabel(text, balloon);
    body->setObjectName(QStringLiteral("lblBalloonText"));
    // Plain text, so the help text is never read as rich text.
    body->setTextFormat(Qt::PlainText);

    auto* words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(heading);
    words->addWidget(body);
    auto* row = new QHBoxLayout(balloon);
    row->setContentsMargins(10, 8, 12, 10);
    row->setSpacing(10);
    row->addWidget(icon);
    row->addLayout(words);
    return balloon;
}

} // namespace

QString gradeHelpText()
{
    // The literal holds backslash-n escape sequences rather than line breaks; DecodeEscapes is
    // applied to them before display.
    return DecodeEscapes(QStringLiteral("100% means close resemblance between the word and its synonym.\\n"
                                        "80% means that the synonym is not completely equivalent.\\n"
                                        "60% means aproximate meaning."));
}

frmPattern::frmPattern(QWidget* owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::frmPattern>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->imgHelp->setIcon(helpIcon());
    // The validator also rejects pasted non-digits; the event filter only adds the message for
    // typed keys.
    ui->txtOne->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->txtOne));
    ui->txtOne->installEventFilter(this);
    const FitSettings fit = readFitSettings();
    ui->chkFit->setChecked(fit.fitToSentence);
    ui->chkNames->setChecked(fit.leaveNamesAlone);

    connect(ui->cmdSyn, &QPushButton::clicked, this, &frmPattern::run);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->cmdBypass, &QPushButton::clicked, this, &frmPattern::editBypassWords);
    connect(ui->imgHelp, &QToolButton::clicked, this, &frmPattern::showHelpBalloon);
    connect(ui->txtOne, &QLineEdit::textChanged, this, &frmPattern::oneChanged);
    connect(ui->txtOf, &QLineEdit::returnPressed, this, &frmPattern::run);
    // Only the option being turned on reacts, so each switch calls patternChosen once, not also
    // for the one turned off.
    for (int i = 1; i <= 6; ++i) {
        connect(patternOption(i), &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                patternChosen(i);
        });
    }
    // Fixed size, at least 380 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    ui->cmdSyn->setFocus();
}

frmPattern::~frmPattern() = default;

// Null for an index outside 1..3; chosenGrade dereferences the result unchecked.
QRadioButton* frmPattern::gradeOption(int index) const
{
    return findChild<QRadioButton*>(QStringLiteral("optGrade_%1").arg(index));
}

QRadioButton* frmPattern::patternOption(int index) const
{
    return findChild<QRadioButton*>(QStringLiteral("optPat_%1").arg(index));
}

bool frmPattern::showReport() const
{
    return ui->checkShowReport->isChecked();
}

bool frmPattern::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->txtOne) {
        // Returning true swallows the key, so the character never reaches the line edit.
        if (event->type() == QEvent::KeyPress && typesNonDigit(static_cast<QKeyEvent*>(event))) {
            ShowMessage(QString::fromLatin1(OnlyNumbersMessage));
            return true;
        }
        if (event->type() == QEvent::FocusIn)
            ui->optPat_5->setChecked(true); // typing the numbers means the custom pattern
    }
    return QDialog::eventFilter(watched, event);
}

// txtOf is usable only while txtOne has text; emptying txtOne also empties txtOf, so run never
// reads a stale second number.
void frmPattern::oneChanged(const QString& text)
{
    if (text.isEmpty())
        ui->txtOf->clear();
    ui->txtOf->setEnabled(!text.isEmpty());
}

void frmPattern::patternChosen(int index)
{
    if (index == int(PatternOption::Custom)) {
        // When the option was checked by txtOne's own focus-in, the focus is already there and is
        // not set again.
        if (!ui->txtOne->hasFocus())
            ui->txtOne->setFocus();
        return;
    }
    clearCustomNumbers();
}

void frmPattern::clearCustomNumbers()
{
    ui->txtOne->clear();
    ui->txtOf->clear();
}

int frmPattern::chosenGrade() const
{
    // optGrade_i maps to grades[i - 1]; for example optGrade_2 gives 80. Zero means no grade
    // option is checked.
    static constexpr int grades[] = {100, 80, 60};
    for (int i = 1; i <= 3; ++i) {
        if (gradeOption(i)->isChecked())
            return grades[i - 1];
    }
    return 0;
}

PatternOption frmPattern::chosenPattern() const
{
    for (int i = 1; i <= 6; ++i) {
        // The cast relies on PatternOption values 1..6 following optPat_1..optPat_6.
        if (patternOption(i)->isChecked())
            return PatternOption(i);
    }
    return PatternOption::Everything;
}

void frmPattern::run()
{
    const QString one = ui->txtOne->text();
    const QString of = ui->txtOf->text();
    const std::optional<ReplacePattern> custom = customPattern(one, of);
    // Invalid numbers keep the dialog open with the custom fields emptied.
    if (!custom) {
        ShowMessage(QStringLiteral("Invalid values!"), Mb::Critical, QStringLiteral("Error"));
        clearCustomNumbers();
        return;
    }
    // A typed pair that amounts to everything switches to optPat_6 before chosenPattern is read
    // below, so the fixed pattern is used.
    if (!one.isEmpty() && !of.isEmpty() && custom->isEverything()) {
        ui->optPat_6->setChecked(true);
        clearCustomNumbers();
    }
    const int grade = chosenGrade();
    if (grade == 0)
        return; // the grade options always hold one choice
    const PatternOption option = chosenPattern();
    // Reset first so fields not set here keep their defaults and nothing survives from an earlier
    // Run.
    m_options = AutoRunOptions();
    m_options.grade = grade;
    m_options.pattern = option == PatternOption::Custom ? *custom : ReplacePattern::forOption(option);
    m_options.extraStrong = ui->chkextra->isChecked();
    m_options.fit = FitSettings{ui->chkFit->isChecked(), ui->chkNames->isChecked()};
    // Stored before accepting, so the next dialog starts with these boxes.
    writeFitSettings(m_options.fit);
    accept();
}

void frmPattern::showHelpBalloon()
{
    // Closing deletes the previous balloon, so at most one is open.
    if (m_balloon)
        m_balloon->close();
    m_balloon = makeBalloon(this, QString::fromLatin1(GradeHelpTitle), gradeHelpText());
    // Sized before its width is used for placement.
    m_balloon->adjustSize();
    const QPoint below = ui->imgHelp->mapToGlobal(QPoint(ui->imgHelp->width() / 2, ui->imgHelp->height()));
    // The right edge lands 24 pixels right of the icon's centre, 2 pixels below it; an icon
    // centred at (500, 300) with its bottom there and a 260-wide balloon puts it at (264, 302).
    m_balloon->move(below.x() - m_balloon->width() + 24, below.y() + 2);
    m_balloon->show();
}

void frmPattern::editBypassWords()
{
    frmBypassEdit::execModal(this);
}

} // namespace wv
