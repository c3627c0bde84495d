/*
 * Drives the Options window: the maintenance tab edits one head word and its nine synonym boxes
 * against the database file named in TxtBaseUbi, and the other tab hosts a PhraseMixerTab.
 * TxtBaseUbi is the one place the file in use is kept; its textChanged handler passes each change
 * to the maintenance path and to the editor's hidden mirror box. Search fills the boxes and turns
 * the Add caption into Update, and addOrUpdate reads that caption to choose between updating and
 * adding. registerMaintenanceTools connects the window to the editor menu and the step dialog, and
 * instance hands out the window already registered under its name before making a new one.
 */
#include "synonyms/frmoptions.h"
#include "ui_frmoptions.h"

#include "contentgen/phrasemixertab.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "editor/frmreplace.h"
#include "export/projectdatabase.h"
#include "shell/errorlog.h"
#include "shell/interaction.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "synonyms/database.h"
#include "synonyms/maintenance.h"
#include "synonyms/synonymdb.h"
#include "ui/busycursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>

namespace wv {

namespace {

const QString kModule = QStringLiteral("frmOptions");
const QString DatabaseFilter = QStringLiteral("DataBase Files (*.mdb)|*.mdb");
// Object names looked up in the window list and among the editor's children.
const QString EditorName = QStringLiteral("FrmMain");
const QString MirrorName = QStringLiteral("TxtAuxDirec");

const QString DeleteQuestion = QStringLiteral(
    "Deleting all synonyms from database you could add your owns, but Wordvane could not work properly until you fill "
    "database with new synonyms.\\n\\nIf you proceed, Wordvane automatically will create a backup of current database on ")
    + QStringLiteral("\"DBBackups\\\" ")
    + QStringLiteral(" directory, so you will restore it in the case of an error occurs.\\n\\nReally do you want to delete all "
                     "synonyms from database?");
const QString BackupFailedQuestion = QStringLiteral(
    "Wordvane could not create a backup of existing database, if you proceed, could not come back to restore it "
    "database.\\n\\nStill do you want to proceed?");

// The editor's hidden mirror of the database in use, while the editor is open.
QLineEdit* editorMirror()
{
    QWidget* editor = findWindow(EditorName);
    // Null when no editor window is registered or it has no child of that name; callers then leave
    // the mirror alone.
    return editor ? editor->findChild<QLineEdit*>(MirrorName) : nullptr;
}

QString defaultDatabase()
{
    // The file name is appended to AppPath with no separator of its own.
    return AppPath() + QStringLiteral("synonyms.mdb");
}

} // namespace

frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmOptions>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The optimize button is never shown here; lblBusy appears only while Delete all runs.
    ui->CmdOptimize->hide();
    ui->lblBusy->hide();
    m_mixer = new PhraseMixerTab(this);
    // Any click on the tab bar, even on the current tab, regenerates the mixer's contents, but
    // only once a source has been set.
    connect(ui->tbsOptions, &QTabWidget::tabBarClicked, this, [this] {
        if (m_mixer->hasSource())
            m_mixer->GenerarCont();
    });
    ui->tbsOptions->setCurrentWidget(ui->tabMaintenance);
    // Wide enough for a path; locked, but its text can still be selected.
    ui->TxtBaseUbi->setMinimumWidth(420);

    connectBoxRules();
    connect(ui->CmdSearch, &QPushButton::clicked, this, &frmOptions::search);
    connect(ui->CmdAdd, &QPushButton::clicked, this, &frmOptions::addOrUpdate);
    connect(ui->CmdClear, &QPushButton::clicked, this, [this] {
        clearBoxes();
        setAddCaption(false);
    });
    connect(ui->frmCleanDB, &QPushButton::clicked, this, &frmOptions::deleteAllSynonyms);
    connect(ui->CmdBackup, &QPushButton::clicked, this, &frmOptions::saveAs);
    connect(ui->CmdImport, &QPushButton::clicked, this, &frmOptions::openDatabase);
    // Close only hides the window, and only when the mixer's confirmClose returns true.
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] {
        if (m_mixer->confirmClose())
            hide();
    });
    // Every change of the path box, typed or set in code, reaches the maintenance path and the
    // editor's mirror.
    connect(ui->TxtBaseUbi, &QLineEdit::textChanged, this, [this](const QString& path) {
        setMaintenanceDatabasePath(path);
        setMirror(path);
    });

    // Load: the editor's mirror while the editor is open, else the language's file.
    const QLineEdit* mirror = editorMirror();
    // An empty mirror counts as no mirror and falls back to SynonymDatabasePath.
    setDatabaseInUse(mirror && !mirror->text().isEmpty() ? mirror->text() : SynonymDatabasePath());
    setAddCaption(false);
    resize(width(), minimumSizeHint().height()); // no empty band under the boxes
}

frmOptions::~frmOptions()
{
    // Destroyed with its owner while hidden: the name must not stay taken.
    if (isRegisteredWindow(this))
        UnregisterWindow(objectName());
}

frmOptions* frmOptions::instance(QWidget* owner)
{
    // Reuses the window registered as frmOptions; otherwise a new one is returned only if load
    // registers it.
    if (auto* open = qobject_cast<frmOptions*>(findWindow(QStringLiteral("frmOptions"))))
        return open;
    auto* window = new frmOptions(owner);
    return window->load() ? window : nullptr;
}

bool frmOptions::load()
{
    return adoptWindow(this, WindowRole::Window);
}

void frmOptions::showMaintenance()
{
    ui->tbsOptions->setCurrentWidget(ui->tabMaintenance);
    show();
    raise();
    activateWindow();
}

void frmOptions::setMixerSource(std::function<QString()> source)
{
    m_mixer->setSource(std::move(source));
    // Regenerated at once so the mixer tab reflects the new source.
    m_mixer->GenerarCont();
}

QString frmOptions::databaseInUse() const
{
    return ui->TxtBaseUbi->text();
}

void frmOptions::setDatabaseInUse(const QString& path)
{
    // setText with an unchanged text emits no textChanged, so this branch pushes the path on by
    // itself.
    if (ui->TxtBaseUbi->text() == path) {
        setMaintenanceDatabasePath(path);
        setMirror(path);
        return;
    }
    ui->TxtBaseUbi->setText(path); // the textChanged handler copies it on
}

void frmOptions::setMirror(const QString& path)
{
    if (QLineEdit* mirror = editorMirror())
        mirror->setText(path);
}

void frmOptions::setAddCaption(bool update)
{
    ui->CmdAdd->setText(update ? QStringLiteral("&Update") : QStringLiteral("&Add"));
}

bool frmOptions::updateMode() const
{
    // The caption is the mode flag: Update only when the text without its ampersand is exactly
    // Update, as setAddCaption(true) writes it.
    return QString(ui->CmdAdd->text()).remove(u'&') == QLatin1String("Update");
}

QList<QLineEdit*> frmOptions::synonymBoxes() const
{
    // Order matters: index i here pairs with synonyms[i] of MaintenanceBoxes in search and
    // addOrUpdate.
    return {ui->TxtP1100, ui->TxtP2100, ui->TxtP3100, ui->TxtP180, ui->TxtP280,
            ui->TxtP380,  ui->TxtP160,  ui->TxtP260,  ui->TxtP360};
}

QString frmOptions::activeControlName() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The focused control's name when focus is inside this window, else the window's own; used as
    // the error area.
    return focus && isAncestorOf(focus) ? focus->objectName() : objectName();
}

void frmOptions::reportError(int number, const QString& description, const QString& area)
{
    ErrorReporter(number, description, QStringLiteral("Database"), area, kModule);
}

// ---------------------------------------------------------------- box rules

void frmOptions::connectBoxRules()
{
    // A slot is open for typing only while the slot before it holds a value.
    const auto chain = [this](QLineEdit* box, QLineEdit* next) {
        // Runs on each change: next is enabled only while holdsValue accepts the text, so emptying
        // a slot locks the one after it while that one keeps its text.
        connect(box, &QLineEdit::textChanged, this, [next](const QString& text) { next->setEnabled(holdsValue(text)); });
    };
    chain(ui->TxtP1100, ui->TxtP2100);
    chain(ui->TxtP2100, ui->TxtP3100);
    chain(ui->TxtP180, ui->TxtP280);
    chain(ui->TxtP280, ui->TxtP380);
    chain(ui->TxtP160, ui->TxtP260);
    chain(ui->TxtP260, ui->TxtP360);
    // "<Null>" at once, selected, so the next key typed replaces it.
    const auto nullAtOnce = [this](QLineEdit* box) {
        // Emptying the box puts the marker back at once; the inner setText re-enters this handler
        // with a non-empty text, so it stops there.
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            if (text.isEmpty()) {
                box->setText(NullMarker());
                box->selectAll();
            }
        });
    };
    nullAtOnce(ui->TxtP380);
    nullAtOnce(ui->txtWord);
    // These boxes get the marker back only when they lose focus while empty (eventFilter), not
    // while being typed in.
    for (QLineEdit* box : {ui->TxtP1100, ui->TxtP2100, ui->TxtP3100, ui->TxtP180, ui->TxtP280, ui->TxtP160, ui->TxtP260,
                           ui->txtWord})
        box->installEventFilter(this);

    // Search is enabled only while the search box holds text; Enter in it is handled in
    // eventFilter.
    connect(ui->TxtSearch, &QLineEdit::textChanged, this, [this](const QString& text) { ui->CmdSearch->setEnabled(!text.isEmpty()); });
    ui->TxtSearch->installEventFilter(this);
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // The search box is excluded, so it may stay empty.
        if (box && box != ui->TxtSearch && box->text().isEmpty())
            box->setText(NullMarker());
    } else if (event->type() == QEvent::KeyPress && watched == ui->TxtSearch) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (!ui->TxtSearch->text().isEmpty())
                search();
            return true; // consumed: Enter never reaches a button
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOptions::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab anywhere: the next tab that can be chosen, after the last the first.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Tries up to count steps from the current tab, wrapping with modulo; e.g. with 2 tabs on
        // index 1, step 1 gives index 0. When no other tab is enabled, the last step lands back on
        // the current one.
        const int count = ui->tbsOptions->count();
        for (int step = 1; step <= count; ++step) {
            const int next = (ui->tbsOptions->currentIndex() + step) % count;
            if (ui->tbsOptions->isTabEnabled(next)) {
                ui->tbsOptions->setCurrentIndex(next);
                break;
            }
        }
        event->accept();
        return;
    }
    // Escape hides, like "Close": the boxes keep their texts.
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program reset the path; a spontaneous show from the window system
    // keeps whatever file was in use.
    if (!event->spontaneous())
        setDatabaseInUse(SynonymDatabasePath()); // each showing starts on the language's file
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // Unloading: the caption goes back to "Add" (the window list lets the name go).
    setAddCaption(false);
    QDialog::closeEvent(event);
}

void frmOptions::clearBoxes()
{
    ui->txtWord->setText(NullMarker());
    for (QLineEdit* box : synonymBoxes())
        box->setText(NullMarker());
}

void frmOptions::searchWord(const QString& word)
{
    ui->tbsOptions->setCurrentWidget(ui->tabMaintenance);
    // The trimmed word is what search then lowercases and looks up.
    ui->TxtSearch->setText(word.trimmed());
    search();
}

void frmOptions::prepareNewWord(const QString& word)
{
    ui->TxtSearch->clear();
    clearBoxes();
    setAddCaption(false);
    ui->tbsOptions->setCurrentWidget(ui->tabMaintenance);
    ui->txtWord->setText(word);
    // The first box is emptied after clearBoxes so typing starts blank; it has no at-once marker
    // rule, so it stays empty until it loses focus.
    ui->TxtP1100->clear();
    ui->TxtP1100->setFocus();
}

// ---------------------------------------------------------------- Search

void frmOptions::search()
{
    ui->fraAddEdit->setEnabled(true);
    // Taken before any work, so an error names the control that started the search.
    const QString area = activeControlName();
    try {
        // The lookup uses the lowercased text, and the box shows it.
        ui->TxtSearch->setText(ui->TxtSearch->text().toLower());
        bool empty = true;
        std::optional<MaintenanceBoxes> found;
        {
            // The database is opened inside this block so it and the busy cursor are released
            // before any box changes or message.
            BusyCursor busy;
            auto db = openSynonymDatabaseFile(MaintenanceDatabasePath());
            empty = db->scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong() == 0;
            if (!empty)
                found = searchSynonymEntry(*db, ui->TxtSearch->text());
        }
        // An empty Words table ends the search silently, leaving the boxes as they were.
        if (empty)
            return;
        if (found) {
            ui->txtWord->setText(found->word);
            const QList<QLineEdit*> boxes = synonymBoxes();
            for (int i = 0; i < SlotCount; ++i)
                boxes[i]->setText(found->synonyms[size_t(i)]);
            // A hit switches the button to Update, which addOrUpdate reads as its mode.
            setAddCaption(true);
            return;
        }
        // A miss makes the searched text the head word to add: the search box is cleared, the
        // synonym boxes get the marker, and the first is emptied for typing.
        ui->txtWord->setText(ui->TxtSearch->text());
        ui->TxtSearch->clear();
        for (QLineEdit* box : synonymBoxes())
            box->setText(NullMarker());
        ui->TxtP1100->clear();
        setAddCaption(false);
        ShowMessage(QStringLiteral("No word or synonym has been found."));
        ui->TxtP1100->setFocus();
    } catch (const DbError& e) {
        reportError(e.number(), e.message(), area);
    } catch (const std::exception& e) {
        ErrorReporter(e, area, kModule);
    }
}

// ---------------------------------------------------------------- Add or Update

void frmOptions::addOrUpdate()
{
    MaintenanceBoxes boxes;
    boxes.word = ui->txtWord->text();
    const QList<QLineEdit*> slotBoxes = synonymBoxes();
    for (int i = 0; i < SlotCount; ++i)
        boxes.synonyms[size_t(i)] = slotBoxes[i]->text();
    SaveOutcome outcome;
    try {
        const BusyCursor busy;
        const QString path = MaintenanceDatabasePath();
        bool update = false;
        // An Update caption on an empty Words table is saved as an add.
        if (updateMode()) {
            auto db = openSynonymDatabaseFile(path);
            update = db->scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong() > 0;
        }
        outcome = update ? updateSynonymBoxes(path, boxes) : addSynonymBoxes(path, boxes);
    } catch (const DbError& e) {
        // The change was rolled back as a whole; say why rather than nothing.
        ShowPlainMessage(QStringLiteral("The register could not be saved: ") + e.message(), Mb::Critical);
        return;
    }
    // The boxes take back the values the save returned; boxes already equal are not set again, so
    // their chain and marker handlers do not fire.
    ui->txtWord->setText(outcome.boxes.word);
    for (int i = 0; i < SlotCount; ++i) {
        if (slotBoxes[i]->text() != outcome.boxes.synonyms[size_t(i)])
            slotBoxes[i]->setText(outcome.boxes.synonyms[size_t(i)]);
    }
    // Only Added and Updated go on to publish new synonyms; the others stop after their message,
    // and NothingToAdd stops without one.
    switch (outcome.kind) {
    case SaveKind::NothingToAdd:
        return;
    case SaveKind::AlreadyExists:
        ShowMessage(messageOf(outcome.kind), Mb::Information);
        return;
    case SaveKind::NullRegister:
    case SaveKind::NotModified:
        ShowMessage(messageOf(outcome.kind));
        return;
    case SaveKind::Added:
    case SaveKind::Updated:
        break;
    }
    // The list is replaced, not appended to, before listeners are told.
    m_newSynonyms = outcome.newSynonyms;
    Q_EMIT newSynonymsChanged(m_newSynonyms);
    ShowMessage(messageOf(outcome.kind), Mb::Information);
    // A journal that could not be written is reported after the success message, as a separate
    // error.
    if (!outcome.journalWritten)
        ErrorReporter(75, outcome.journalError, QStringLiteral("Wordvane"), QStringLiteral("ArchivoAux"), kModule);
}

// ---------------------------------------------------------------- Delete all

void frmOptions::deleteAllSynonyms()
{
    // No is the default button, so Enter declines.
    if (ShowMessage(DeleteQuestion, Mb::YesNo | Mb::Question | Mb::DefaultButton2) != Mb::Yes)
        return;
    // Works on SynonymDatabasePath, not on the maintenance path used by search, add and Save As.
    const QString database = SynonymDatabasePath();
    MakePath(BackupFolder());
    DBClose();
    QString why;
    // When the backup fails the user is asked again, and only Yes goes on without one.
    if (!backupSynonymDatabase(database, datedBackupPath(database), false, &why)
        && ShowMessage(BackupFailedQuestion, Mb::YesNo | Mb::Question | Mb::DefaultButton2) != Mb::Yes)
        return;
    ui->lblBusy->show();
    // Paints the busy label before the long clear without letting clicks or keys through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        BusyCursor busy;
        clearSynonymDatabase(database);
    } catch (const DbError& e) {
        // The label is hidden on both the failing and the succeeding path.
        ui->lblBusy->hide();
        ShowPlainMessage(QStringLiteral("No synonym was deleted: ") + e.message(), Mb::Critical);
        return;
    }
    ui->lblBusy->hide();
    ShowMessage(QStringLiteral("Database is now clean!"));
}

// ---------------------------------------------------------------- Save As, Open

void frmOptions::saveAs()
{
    FileDialogRequest request;
    request.kind = DialogKind::Save;
    request.title = QStringLiteral("Save As");
    request.filter = DatabaseFilter;
    FileDialogResult chosen;
    // A cancelled dialog or an empty name does nothing.
    if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
        return;
    QString why;
    bool copied = false;
    {
        const BusyCursor busy;
        // Copies the maintenance file, the one shown in TxtBaseUbi; why receives the failure text.
        copied = backupSynonymDatabase(MaintenanceDatabasePath(), chosen.fileName, true, &why);
    }
    if (!copied)
        ShowPlainMessage(QStringLiteral("The database could not be copied: ") + why, Mb::Critical);
}

void frmOptions::openDatabase()
{
    FileDialogRequest request;
    request.kind = DialogKind::Open;
    request.title = QStringLiteral("Open");
    request.initialDir = AppPath();
    request.filter = DatabaseFilter;
    FileDialogResult chosen;
    if (!ShowCommonDialog(request, chosen) || chosen.fileName.isEmpty())
        return;
    // The chosen file is checked first; only Ok switches TxtBaseUbi to it.
    const OpenCheckResult check = checkMaintenanceFile(chosen.fileName);
    QString result;
    switch (check.check) {
    case OpenCheck::Ok:
        setDatabaseInUse(chosen.fileName);
        result = chosen.fileName;
        break;
    case OpenCheck::WrongPassword:
        ShowMessage(QStringLiteral("The password of the database is wrong."));
        // On a rejected file the mirror is pointed at synonyms.mdb in the program folder, while
        // TxtBaseUbi keeps its previous file.
        result = defaultDatabase();
        break;
    case OpenCheck::TableMissing:
        ShowMessage(QStringLiteral("The database format is not appropriate."));
        result = defaultDatabase();
        break;
    case OpenCheck::WrongFormat:
        ShowMessage(QStringLiteral("The database format is not appropiate."));
        result = defaultDatabase();
        break;
    case OpenCheck::OtherError:
        break;
    }
    if (check.check != OpenCheck::Ok)
        reportError(check.number, check.message, check.atColumns ? QStringLiteral("CompCampos") : QStringLiteral("CompTabla"));
    setMirror(result);
}

// ---------------------------------------------------------------- the editor

void registerMaintenanceTools()
{
    // The step dialog's "&Add Synonym": the window on the phrase, modal, so
    // the dialog can offer what was added as soon as it closes.
    setAddSynonymHook([](QWidget* owner, const QString& phrase) {
        // Reuses or creates the window; nothing happens when it cannot be loaded.
        frmOptions* window = frmOptions::instance(owner);
        if (!window)
            return;
        // Boxes are cleared first, so a search that ends early on an empty database leaves no
        // earlier entry behind; exec then blocks until the window is hidden.
        window->clearBoxes();
        window->searchWord(phrase);
        window->exec();
    });
    registerEditorTool(QStringLiteral("mnuViewOptions"), [](FrmMain& editor) {
        if (frmOptions* window = frmOptions::instance(&editor)) {
            // The source holds a QPointer to the editor, so once that editor is gone the mixer
            // gets an empty text instead of reading a deleted window.
            QPointer<FrmMain> owner(&editor);
            window->setMixerSource([owner] { return owner ? owner->document()->text() : QString(); });
            window->showMaintenance();
        }
    });
}

} // namespace wv
