/*
 * The start-up window offers five tools, each shown as a button, a label and a hidden description.
 * These widgets are found by object names that carry the tool index, tagged with that index as a
 * property, and watched by this window for hover and label clicks. Opening a tool creates its
 * window, hands it to adoptWindow, and hides the launcher while remembering its position; comeBack
 * puts it back there. The database, activation and project-choice steps are optional hooks kept in
 * statics and set from outside. Closing the launcher ends the program only after loadWindow has
 * set m_endsProgram.
 */
#include "shell/launcher.h"

#include "shell/services.h"
#include "shell/startup.h"
#include "shell/toolregistry.h"
#include "shell/toolwindow.h"
#include "shell/windowlist.h"
#include "ui/aboutwindow.h"
#include "ui/busycursor.h"
#include "ui/helpwindow.h"
#include "ui/icons.h"
#include "ui/webpage.h"
#include "ui_frmstartup.h"

#include <QCloseEvent>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPalette>

namespace wv {

namespace {
// The tool rows in the order that setUpTools and setHovered walk them.
constexpr int ToolIndices[] = {Tool::Editor, Tool::LanguageAnalyzer, Tool::ContentGenerator, Tool::PhraseGenerator,
                               Tool::ParagraphGenerator};
// toolIndexAt finds a widget's tool through this property.
const char* const ToolIndexProperty = "wvToolIndex";
// The name currentLauncher looks up through findWindow.
const char* const LauncherName = "FrmStartUp";

LauncherDatabaseStep& databaseStep()
{
    static LauncherDatabaseStep step;
    return step;
}

LauncherActivationStep& activationStep()
{
    static LauncherActivationStep step;
    return step;
}

LauncherProjectChoice& projectChoice()
{
    static LauncherProjectChoice choice;
    return choice;
}

QString startedAs()
{
    // Only the file name of argv[0], without its folder, is used to pick the product title.
    return QFileInfo(QCoreApplication::arguments().value(0)).fileName();
}

} // namespace

void setLauncherDatabaseStep(LauncherDatabaseStep step)
{
    databaseStep() = std::move(step);
}

void setLauncherActivationStep(LauncherActivationStep step)
{
    activationStep() = std::move(step);
}

void setLauncherProjectChoice(LauncherProjectChoice choice)
{
    projectChoice() = std::move(choice);
}

FrmStartUp::FrmStartUp(const QString& executableName, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::FrmStartUp>())
    , m_executableName(executableName.isEmpty() ? startedAs() : executableName)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(appIcon());
    ui->imgLogo->setPixmap(appIcon().pixmap(64, 64));
    setUpTools();
    setUpButtons();
    setMouseTracking(true);
    applyTitle();
    // Tall enough for the tools in any font, no taller.
    resize(qMax(width(), sizeHint().width()), sizeHint().height());
}

FrmStartUp::~FrmStartUp() = default;

void FrmStartUp::setUpTools()
{
    // A quiet header band above the tool list.
    ui->fraHeader->setAutoFillBackground(true);
    QPalette header = ui->fraHeader->palette();
    header.setColor(QPalette::Window, palette().color(QPalette::Base));
    ui->fraHeader->setPalette(header);
    QFont subtitle = ui->lblSubtitle->font();
    subtitle.setPointSizeF(subtitle.pointSizeF() * 0.95);
    ui->lblSubtitle->setFont(subtitle);
    QPalette grey = ui->lblSubtitle->palette();
    grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    ui->lblSubtitle->setPalette(grey);

    for (int index : ToolIndices) {
        // Each index must have all three widgets in the form: the pointers are used without a null
        // check.
        QToolButton* button = toolButton(index);
        QLabel* label = toolLabel(index);
        QLabel* description = descriptionLabel(index);
        button->setIcon(toolIcon(index));
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 1.2);
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        description->setPalette(grey);
        description->setContentsMargins(0, 0, 0, 6);
        // The description keeps its place while hidden, so nothing moves on hover.
        QSizePolicy keep = description->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        description->setSizePolicy(keep);
        description->hide();

        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(label),
                           static_cast<QWidget*>(description)}) {
            // All three widgets carry the index and the filter, so hovering any of them shows the
            // description and releasing the mouse over the label opens the tool.
            w->setProperty(ToolIndexProperty, index);
            w->installEventFilter(this);
        }
        const bool available = isToolAvailable(index);
        button->setEnabled(available);
        label->setEnabled(available);
        if (available) {
            label->setCursor(Qt::PointingHandCursor);
            button->setCursor(Qt::PointingHandCursor);
        } else {
            // An unavailable tool gets a disabled button and label with an explanatory tooltip,
            // and keeps the default cursor.
            button->setToolTip(QString::fromLatin1(ToolNotAvailableTip));
            label->setToolTip(QString::fromLatin1(ToolNotAvailableTip));
        }
        connect(button, &QToolButton::clicked, this, [this, index] { openTool(index); });
    }
}

void FrmStartUp::setUpButtons()
{
    ui->ImgBtn_0->setIcon(helpIcon());
    ui->ImgBtn_1->setIcon(aboutIcon());
    connect(ui->ImgBtn_0, &QToolButton::clicked, this, &FrmStartUp::showHelp);
    connect(ui->ImgBtn_1, &QToolButton::clicked, this, &FrmStartUp::showAbout);
    connect(ui->CmdEnd, &QPushButton::clicked, this, &QWidget::close);
    // Visibility is decided once, at construction. The click handler checks the hook again because
    // it can be replaced or cleared later.
    ui->cmdProjectDb->setVisible(bool(projectChoice()));
    connect(ui->cmdProjectDb, &QToolButton::clicked, this, [this] {
        if (projectChoice())
            projectChoice()(*this);
    });

    ui->LblBtn_5->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(ProductWebPage), productWebPageLabel()));
    ui->LblBtn_5->setToolTip(QString::fromLatin1(ProductWebPage));
    ui->LblBtn_5->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(ui->LblBtn_5, &QLabel::linkActivated, this, [] { openProductWebPage(); });
}

void FrmStartUp::applyTitle()
{
    const auto title = productTitleFor(m_executableName);
    // An executable name with no product title gives the generic window title, no welcome line and
    // no emphasised tool.
    if (!title) {
        m_productTitle.clear();
        ui->lblWelcome->clear();
        ui->lblWelcome->hide();
        setWindowTitle(QStringLiteral("Welcome"));
        return;
    }
    m_productTitle = title->title;
    const QColor colour = QColor::fromRgb(title->rgb);
    auto emphasise = [&colour](QLabel* label) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(15);
        label->setFont(f);
        // A tool that is not available keeps its grey.
        QPalette p = label->palette();
        // Only the Active and Inactive groups are recoloured, so a disabled label keeps the
        // Disabled grey.
        p.setColor(QPalette::Active, QPalette::WindowText, colour);
        p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        label->setPalette(p);
    };
    ui->lblWelcome->setText(QStringLiteral("Welcome to ") + title->title);
    ui->lblWelcome->show();
    emphasise(ui->lblWelcome);
    m_emphasisedTool = title->toolIndex;
    if (QLabel* label = toolLabel(title->toolIndex))
        emphasise(label);
    setWindowTitle(title->title);
}

bool FrmStartUp::loadWindow()
{
    applyTitle();
    // Set before registering, so a later close ends the program. It is cleared on failure so that
    // CloseWindow only closes this window.
    m_endsProgram = true;
    // A SiteBuilderLaunch run succeeds without registering the window.
    if (SiteBuilderLaunch())
        return true;
    if (!RegisterWindow(this)) {
        m_endsProgram = false;
        CloseWindow(this);
        return false;
    }
    return true;
}

bool FrmStartUp::loadDatabase()
{
    if (SiteBuilderLaunch())
        return true;
    // A database step that returns false closes the window; with m_endsProgram set, that close
    // ends the program.
    if (databaseStep() && !databaseStep()(*this)) {
        close();
        return false;
    }
    return true;
}

QWidget* FrmStartUp::openTool(int toolIndex)
{
    if (!isToolAvailable(toolIndex))
        return nullptr;
    QWidget* window = nullptr;
    {
        // The busy cursor lasts only for this block, so it is restored before the launcher hides.
        BusyCursor wait;
        window = createToolWindow(toolIndex);
        // If the window cannot be created or adopted, nothing is shown and the launcher stays in
        // view.
        if (!window || !adoptWindow(window, WindowRole::Tool))
            return nullptr;
        m_tool = window;
        window->show();
        window->raise();
        window->activateWindow();
    }
    // The tool may have closed itself while loading; the launcher then stays.
    if (m_tool && m_tool->isVisible()) {
        // Remembered so that comeBack can put the window back in the same place.
        m_placeWhileHidden = pos();
        hide();
    }
    // Clears the hover state, so the launcher shows no description when it comes back.
    setHovered(-1);
    Q_EMIT toolOpened(window);
    return m_tool;
}

void FrmStartUp::comeBack()
{
    // Placed where it stood: a window shown again without a position of its
    // own is placed anew by the window manager.
    if (m_placeWhileHidden && !isVisible())
        move(*m_placeWhileHidden);
    show();
    raise();
    activateWindow();
}

void FrmStartUp::closeEvent(QCloseEvent* event)
{
    // The close is always accepted. Without m_endsProgram the window only closes and, with
    // WA_DeleteOnClose, is deleted.
    event->accept();
    if (!m_endsProgram)
        return;
    if (isRegisteredWindow(this))
        UnregisterWindow(objectName());
    endProgram();
}

QToolButton* FrmStartUp::toolButton(int toolIndex) const
{
    return findChild<QToolButton*>(QStringLiteral("Cmd_%1").arg(toolIndex));
}

QLabel* FrmStartUp::toolLabel(int toolIndex) const
{
    return findChild<QLabel*>(QStringLiteral("LblTool_%1").arg(toolIndex));
}

QLabel* FrmStartUp::descriptionLabel(int toolIndex) const
{
    return findChild<QLabel*>(QStringLiteral("LblDesc_%1").arg(toolIndex));
}

int FrmStartUp::toolIndexAt(QWidget* widget) const
{
    // Walks up the parents, stopping at the launcher itself, and returns the first tool index
    // found.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        const QVariant v = w->property(ToolIndexProperty);
        if (v.isValid())
            return v.toInt();
    }
    return -1;
}

void FrmStartUp::setHovered(int toolIndex)
{
    // Repeated moves over the same tool do not reset fonts and visibility again.
    if (toolIndex == m_hovered)
        return;
    m_hovered = toolIndex;
    for (int index : ToolIndices) {
        const bool on = index == toolIndex;
        QLabel* label = toolLabel(index);
        QFont f = label->font();
        f.setUnderline(on);
        label->setFont(f);
        // Because the descriptions keep their size while hidden, showing one does not shift the
        // layout.
        descriptionLabel(index)->setVisible(on);
    }
}

bool FrmStartUp::event(QEvent* event)
{
    // The activation hook runs on every activation, not only the first.
    if (event->type() == QEvent::WindowActivate && activationStep())
        activationStep()(*this);
    return QWidget::event(event);
}

bool FrmStartUp::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        setHovered(toolIndexAt(widget));
        break;
    case QEvent::MouseButtonRelease: {
        // The labels beside the icons open their tool as the icons do.
        auto* me = static_cast<QMouseEvent*>(event);
        const int index = toolIndexAt(widget);
        // Only labels are handled here, since buttons open through clicked. The release must fall
        // inside the label, so pressing and then dragging off it does nothing.
        if (me->button() == Qt::LeftButton && qobject_cast<QLabel*>(widget) && index >= 0
            && widget->rect().contains(me->position().toPoint()) && isToolAvailable(index)) {
            openTool(index);
            // Returning true consumes the release.
            return true;
        }
        break;
    }
    default: break;
    }
    return false;
}

void FrmStartUp::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over the tools reach here too (the labels do not track the mouse):
    // only the background clears the descriptions.
    setHovered(toolIndexAt(childAt(event->position().toPoint())));
    QWidget::mouseMoveEvent(event);
}

void FrmStartUp::showHelp()
{
    showHelpWindow(this);
}

void FrmStartUp::showAbout()
{
    showAboutWindow(this, false);
}

// ---------------------------------------------------------------------------

FrmStartUp* currentLauncher()
{
    // Null when no window with that name exists or it is not a FrmStartUp.
    return qobject_cast<FrmStartUp*>(findWindow(QString::fromLatin1(LauncherName)));
}

FrmStartUp* showLauncher()
{
    // An existing launcher is brought back rather than a second one created.
    if (FrmStartUp* launcher = currentLauncher()) {
        launcher->comeBack();
        return launcher;
    }
    auto* launcher = new FrmStartUp;
    // When load fails, null is returned and comeBack is not called.
    if (!launcher->load())
        return nullptr;
    launcher->comeBack();
    return launcher;
}

} // namespace wv
