/*
 * Drives the delinker dialog. The constructor wires the radio buttons, the tab strip and the
 * buttons, then lays the saved settings over the defaults. The three mode fields mirror the
 * checked radio buttons. textLinkChosen, imageLinkChosen and imageChosen keep those fields and the
 * enabled state of the boxes that depend on them in step, and applySettings replays them in that
 * order. run and runDescripter each save the settings, check them, compute a DelinkResult from the
 * document's text and hand it to applyPasses, which writes every edit into the document through
 * its selection and colours it.
 */
#include "tools/frmdelinker.h"
#include "ui_frmdelinker.h"

#include "editor/richtextbox.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "tools/delinkerconfig.h"
#include "ui/busycursor.h"

#include <QTimer>

namespace wv {

namespace {

// applyPasses gives each replaced span this colour, so the changed text stands out from the rest
// of the document.
const QColor kEdited(0, 0, 255);

// The message of a pass that failed.
QString passFailure(int number, const QString& description)
{
    // The two lines are joined with CR LF. The number comes from the caller; applyPasses always
    // passes 5.
    return QStringLiteral(" Número de error: ") + QString::number(number) + QStringLiteral("\r\n Descripción del Error: ")
        + description;
}

} // namespace

frmDelinker::frmDelinker(RichTextBox* document, QWidget* owner)
    : QDialog(owner)
    , ui(std::make_unique<Ui::frmDelinker>())
    , m_document(document)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDelinker"));
    ui->txturl_text->setText(QString::fromLatin1(DelinkerDefaultRedirect));
    ui->txturl_image->setText(QString::fromLatin1(DelinkerDefaultRedirect));
    // Each lambda captures its own index, so the handler can store it as the mode value. The five
    // link buttons per group and the three image buttons are looked up by object name.
    for (int i = 0; i < 5; ++i) {
        connect(textLinkOption(i), &QRadioButton::clicked, this, [this, i] { textLinkChosen(i); });
        connect(imageLinkOption(i), &QRadioButton::clicked, this, [this, i] { imageLinkChosen(i); });
    }
    for (int i = 0; i < 3; ++i)
        connect(imageOption(i), &QRadioButton::clicked, this, [this, i] { imageChosen(i); });
    connect(ui->TabStrip1, &QTabWidget::currentChanged, this, &frmDelinker::tabChosen);
    connect(ui->cmdRun, &QPushButton::clicked, this, [this] {
        // Tab 1 is the Descripter tab, the one tabChosen labels "Descripter"; any other tab runs
        // the output configuration.
        if (ui->TabStrip1->currentIndex() == 1)
            runDescripter();
        else
            run();
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // The defaults are applied first so every control holds a value. The file's settings then go
    // on top, and the reader is handed the settings as the defaults left them.
    ui->TabStrip1->setCurrentIndex(0);
    applySettings(DelinkerSettings());
    const DelinkerConfigRead read = loadDelinkerConfig(settings());
    applySettings(read.settings);
    if (!read.problems.isEmpty()) {
        // After the window is up, so that the message stands over it.
        const QString message = QStringLiteral("Some settings in %1 could not be used:\r\n\r\n").arg(delinkerConfigPath())
            + read.problems.join(QStringLiteral("\r\n"));
        // The message is captured by value because the local string is gone by the time the timer
        // fires.
        QTimer::singleShot(0, this, [message] { ShowPlainMessage(message, Mb::Exclamation, QStringLiteral("Delinker")); });
    }
}

frmDelinker::~frmDelinker() = default;

QRadioButton* frmDelinker::textLinkOption(int index) const
{
    // findChild returns null when no child has this name, and the handlers dereference the result,
    // so the form must define OptLink_0 to OptLink_4.
    return findChild<QRadioButton*>(QStringLiteral("OptLink_%1").arg(index));
}

QRadioButton* frmDelinker::imageLinkOption(int index) const
{
    return findChild<QRadioButton*>(QStringLiteral("OptLinkimage_%1").arg(index));
}

QRadioButton* frmDelinker::imageOption(int index) const
{
    return findChild<QRadioButton*>(QStringLiteral("OptImages_%1").arg(index));
}

void frmDelinker::textLinkChosen(int index)
{
    // The index is cast straight into the enum, so the button order must match the values of
    // TextLinkMode.
    m_textLinks = TextLinkMode(index);
    textLinkOption(index)->setChecked(true);
    // Indexes 2 and 3 take no redirect, so the URL box and its check box are greyed. Index 1, for
    // example, enables both.
    const bool redirect = index != 2 && index != 3;
    ui->txturl_text->setEnabled(redirect);
    ui->chkurltext->setEnabled(redirect);
    // This label is disabled whatever the choice.
    ui->lblSchemeText->setEnabled(false);
}

void frmDelinker::imageLinkChosen(int index)
{
    m_imageLinks = ImageLinkMode(index);
    imageLinkOption(index)->setChecked(true);
    const bool redirect = index != 2 && index != 3;
    ui->txturl_image->setEnabled(redirect);
    ui->chkurlimage->setEnabled(redirect);
    if (index == 3) {
        // No image is left to change: "Original", and the image choice is closed.
        imageChosen(0);
        for (int i = 0; i < 3; ++i)
            imageOption(i)->setEnabled(false);
        return;
    }
    imageOption(0)->setEnabled(true);
    // The second image choice is offered only with image-link index 0. The other two image choices
    // stay open.
    imageOption(1)->setEnabled(index == 0);
    imageOption(2)->setEnabled(true);
}

void frmDelinker::imageChosen(int index)
{
    m_images = ImageMode(index);
    imageOption(index)->setChecked(true);
    // The text box is used only by image choice 1 and the path box only by choice 2, so at most
    // one of them is enabled.
    ui->txtTexto->setEnabled(index == 1);
    ui->txtimage->setEnabled(index == 2);
}

void frmDelinker::tabChosen(int index)
{
    ui->cmdRun->setText(index == 1 ? QStringLiteral("Descripter") : QStringLiteral("Run"));
}

// The text fields are read live from the controls. The three modes come from the stored fields,
// not from the buttons.
DelinkerSettings frmDelinker::settings() const
{
    DelinkerSettings s;
    s.textLinks = m_textLinks;
    s.redirectTextLinks = ui->chkurltext->isChecked();
    s.textRedirect = ui->txturl_text->text();
    s.imageLinks = m_imageLinks;
    s.redirectImageLinks = ui->chkurlimage->isChecked();
    s.imageRedirect = ui->txturl_image->text();
    s.images = m_images;
    s.imageText = ui->txtTexto->text();
    s.imagePath = ui->txtimage->text();
    s.startTag = ui->txtstart->text();
    s.endTag = ui->txtend->text();
    return s;
}

void frmDelinker::applySettings(const DelinkerSettings& s)
{
    ui->chkurltext->setChecked(s.redirectTextLinks);
    ui->txturl_text->setText(s.textRedirect);
    ui->chkurlimage->setChecked(s.redirectImageLinks);
    ui->txturl_image->setText(s.imageRedirect);
    ui->txtTexto->setText(s.imageText);
    ui->txtimage->setText(s.imagePath);
    ui->txtstart->setText(s.startTag);
    ui->txtend->setText(s.endTag);
    // As the clicks would, in the file's order: the image-link choice may close the image choice.
    textLinkChosen(int(s.textLinks));
    imageLinkChosen(int(s.imageLinks));
    // With CompleteImages, imageChosen is skipped and the image mode stays whatever
    // imageLinkChosen left it.
    if (s.imageLinks != ImageLinkMode::CompleteImages)
        imageChosen(int(s.images));
}

void frmDelinker::saveSettings()
{
    QString error;
    // A failed save only shows the error; the caller's run still goes on.
    if (!saveDelinkerConfig(settings(), &error))
        ShowMessage(error, Mb::Exclamation);
}

bool frmDelinker::run()
{
    // The settings are saved before the check, so even a refused run keeps the choices in the
    // file.
    saveSettings();
    const DelinkerSettings s = settings();
    // The run stops before any edit when missingImage reports the settings as incomplete, and the
    // focus moves to the path box.
    if (missingImage(s)) {
        ShowMessage(missingImageMessage());
        ui->txtimage->setFocus();
        return false;
    }
    // The window stays disabled while the document changes. The BusyCursor scope ends before the
    // window is enabled again.
    setEnabled(false);
    DelinkResult result;
    {
        const BusyCursor busy;
        result = runDelinker(m_document->text(), s);
        applyPasses(result);
    }
    setEnabled(true);
    ui->lblStatus->setText(QStringLiteral("Links and images changed: %1").arg(result.changedLinks));
    return true;
}

bool frmDelinker::runDescripter()
{
    saveSettings();
    const DelinkerSettings s = settings();
    const QString problem = descripterTagsProblem(s);
    if (!problem.isEmpty()) {
        ShowMessage(problem, Mb::Exclamation);
        (s.startTag.isEmpty() ? ui->txtstart : ui->txtend)->setFocus();
        return false;
    }
    setEnabled(false);
    DelinkResult result;
    {
        const BusyCursor busy;
        result = wv::runDescripter(m_document->text(), s.startTag, s.endTag);
        applyPasses(result);
    }
    setEnabled(true);
    ui->lblStatus->setText(QStringLiteral("Blocks blanked: %1").arg(result.changedLinks));
    return true;
}

// Each edit through the box's selection, coloured blue; a pass whose edits
// no longer fit the document (it cannot happen while the window is modal)
// stops there with the failure message, and the next pass goes on.
void frmDelinker::applyPasses(const DelinkResult& result)
{
    // Updates stay off across all passes, so the box repaints once at the end.
    RichTextBox* box = m_document;
    box->setUpdatesEnabled(false);
    for (const DelinkPass& pass : result.passes) {
        QString failure = pass.error;
        for (const DelinkEdit& e : pass.edits) {
            // The bounds are checked per edit against the box's current length. An edit that runs
            // past the end stops its pass, but the edits of that pass already written stay in the
            // document.
            if (e.offset < 0 || e.offset + e.length > box->textLength()) {
                failure = QStringLiteral("The document changed while the %1 were edited.").arg(pass.name);
                break;
            }
            box->setSelStart(e.offset);
            box->setSelLength(e.length);
            box->setSelText(e.text);
            // After the replace, the selection is set again over the new text, using its own
            // length rather than e.length, so only the inserted text is coloured.
            box->setSelStart(e.offset);
            box->setSelLength(int(e.text.size()));
            box->setSelColor(kEdited);
        }
        // The failure text comes either from the pass's own error or from the bounds check. It is
        // shown once per pass, and the next pass still runs.
        if (!failure.isEmpty())
            ShowMessage(passFailure(5, failure), Mb::Critical);
    }
    // Leaves the caret at the start of the document with nothing selected.
    box->setSelStart(0);
    box->setUpdatesEnabled(true);
}

} // namespace wv
