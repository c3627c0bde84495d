/*
 * Assembles the help page as one HTML string and shows it in a modeless dialog. helpText joins
 * fixed sections with a few run-time values: the version text, the data folder from AppPath and
 * the current-user settings file path, the two paths escaped before they go in. frmHelp loads the
 * string once when it is built and sends clicked links to openUrl. showHelpWindow keeps to one
 * visible window by raising an open one instead of making another.
 */
#include "ui/helpwindow.h"

#include "shell/settings.h"
#include "ui/icons.h"
#include "ui/webpage.h"
#include "ui_frmhelp.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>

namespace wv {

namespace {
QString escaped(const QString& text)
{
    // Turns &, <, > and quotes into entities, so a path or title holding them shows as text
    // instead of being read as markup.
    return text.toHtmlEscaped();
}

// Only the title is escaped; the body goes in as it is, so bodies may carry markup such as <i> and
// <tt>.
QString toolSection(const QString& title, const QString& body)
{
    // Both placeholders are filled in one pass, so a title that itself contains "%2" is not filled
    // a second time.
    return QStringLiteral("<h3>%1</h3><p>%2</p>").arg(escaped(title), body);
}
} // namespace

QString helpText()
{
    // Native separators make the folder read the way the platform writes paths, e.g. with
    // backslashes on Windows.
    const QString folder = QDir::toNativeSeparators(AppPath());
    QString html;
    // VersionText is a byte string, hence the Latin-1 conversion.
    html += QStringLiteral("<h2>Wordvane Text Tools %1</h2>").arg(QString::fromLatin1(VersionText));
    html += QStringLiteral(
        "<p>Wordvane helps you write many different-looking variants of a text. Its heart is a "
        "synonymizing engine that replaces words of a document by synonyms taken from a synonym "
        "database; around it stand an editor, a language analyzer and three generators. Start a tool "
        "from the launcher window by clicking its icon or its name; the launcher returns when the "
        "tool closes.</p>");

    // The numbers in the tool headings are part of the text; nothing here counts them.
    html += QStringLiteral("<h2>The tools</h2>");
    html += toolSection(QStringLiteral("1.- Text Enrichment"),
        QStringLiteral("The document editor for plain text, Rich Text Format and web pages. Its "
                       "<i>Actions, Synonymize</i> menu replaces words automatically (by grade and "
                       "pattern, e.g. one of every ten words) or step by step, where you choose each "
                       "replacement yourself. Inserted synonyms appear in bold; <i>Show changes</i> "
                       "lists every replaced word beside its synonym, and <i>Restore original</i> "
                       "takes the whole run back. The editor also inserts words, numbers and phrases "
                       "at regular intervals and removes or rewrites links in web pages."));
    html += toolSection(QStringLiteral("2.- Language Analyzer"),
        QStringLiteral("Figures to check and improve your writing: word counts, word frequency, "
                       "repeated words, average word length, two readability indexes, words that have "
                       "no synonym yet, and searches for slang, profanity, contractions and "
                       "prepositions."));
    html += toolSection(QStringLiteral("3.- Synonymizing, Pharagraph-Mixing Generator"),
        QStringLiteral("Creates many documents from one source text: every sentence is rewritten with "
                       "synonyms drawn at random and, if you wish, the paragraphs are put in a new "
                       "order. The documents are written as numbered files into a folder of your "
                       "choice or added to a project of the Portalis site builder."));
    html += toolSection(QStringLiteral("4.- Phrase Generator"),
        QStringLiteral("Builds up to ten columns of alternative words and combines them into every "
                       "possible phrase. Columns can be filled with the synonyms of their words; the "
                       "columns are saved in phrase generator files (<tt>.pgf</tt>). Starting the "
                       "program with the path of a <tt>.pgf</tt> file opens that file here."));
    html += toolSection(QStringLiteral("5.- Paragraph (Multi Phrase) Generator"),
        QStringLiteral("Mixes several phrase generator files into paragraphs, by rows or by columns, "
                       "and writes them as text files or as contents of a site-builder project."));

    // A fixed block with no placeholders, so nothing in it needs escaping.
    html += QStringLiteral(
        "<h2>How the synonym grades work</h2>"
        "<p>Every head word of the synonym database has up to nine synonyms: three at each of three "
        "grades of equivalence.</p>"
        "<ul>"
        "<li><b>100 %</b> &ndash; synonyms that can stand for the word almost anywhere;</li>"
        "<li><b>80 %</b> &ndash; close synonyms that fit most sentences;</li>"
        "<li><b>60 %</b> &ndash; looser synonyms that change the tone and need a look afterwards.</li>"
        "</ul>"
        "<p>When you synonymize, you choose the grade: the engine then takes a synonym at random among "
        "the filled slots of that grade. A lower grade gives more variety, a higher grade keeps the "
        "meaning closer. Capital letters and the article <i>a</i>/<i>an</i> are kept right, and words "
        "on the bypass list are never replaced. You can add and edit synonyms in the editor's "
        "<i>Options</i> window, or while synonymizing step by step.</p>");

    html += QStringLiteral(
        "<h2>Languages</h2>"
        "<p>The editor's and the content generator's <i>Language</i> menu chooses the English or the "
        "Spanish synonym database; the choice is kept for the next start.</p>");

    // %1 takes the data folder and %2 the settings file path; both are escaped below because
    // either could hold characters HTML would read as markup.
    html += QStringLiteral(
        "<h2>Where your files are</h2>"
        "<p>Wordvane keeps its data in <b>%1</b>:</p>"
        "<ul>"
        "<li><tt>synonyms.mdb</tt> and <tt>synonyms-spa.mdb</tt> &ndash; the English and Spanish "
        "synonym databases;</li>"
        "<li><tt>Contents</tt> &ndash; the editor's default folder for documents;</li>"
        "<li><tt>PhrasesMix</tt> &ndash; the working and output files of the paragraph generator;</li>"
        "<li><tt>Err.sev</tt> &ndash; the error file: every reported error is recorded there.</li>"
        "</ul>"
        "<p>Set the environment variable <tt>WORDVANE_HOME</tt> to use another folder. The settings "
        "are kept in <tt>%2</tt>.</p>")
                .arg(escaped(folder), escaped(QDir::toNativeSeparators(settingsFilePath(RegistryRoot::CurrentUser))));

    html += QStringLiteral(
        "<h2>Starting a single tool</h2>"
        "<p>The program can be started under the names <tt>language-analyzer</tt>, "
        "<tt>phrase-generator</tt>, <tt>word-frequency</tt> and <tt>content-generator</tt>; the "
        "launcher then greets you with that tool's name. The Portalis site builder starts single "
        "tools with <tt>/source:Portalis</tt> and one of <tt>/phrasemixer</tt>, <tt>/phrasegen</tt>, "
        "<tt>/paraphgen</tt> or <tt>/contentgen</tt>; the program ends when that tool closes.</p>");

    // The link's target and label are inserted without escaping, unlike the paths above.
    html += QStringLiteral("<p>More at <a href=\"%1\">%2</a>.</p>")
                .arg(QString::fromLatin1(ProductWebPage), productWebPageLabel());
    return html;
}

frmHelp::frmHelp(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmHelp>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(appIcon());
    // An 18-pixel margin round the whole page inside the browser.
    ui->txtHelp->document()->setDocumentMargin(18);
    ui->txtHelp->setHtml(helpText());
    connect(ui->txtHelp, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openUrl(url); });
    // Close rather than accept: a window made by showHelpWindow is marked delete-on-close, so
    // closing it also frees it.
    connect(ui->cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

frmHelp::~frmHelp() = default;

frmHelp* showHelpWindow(QWidget* owner)
{
    // Only a visible help window counts; since each one made below deletes itself on close, a
    // closed one is not there to find.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (auto* help = qobject_cast<frmHelp*>(w); help && help->isVisible()) {
            help->raise();
            help->activateWindow();
            return help;
        }
    }
    // The owner becomes the Qt parent, so a help window still open is also deleted together with
    // its owner.
    auto* help = new frmHelp(owner);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->show();
    return help;
}

} // namespace wv
