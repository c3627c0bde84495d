/*
 * Shows the delinker's help as a small frameless tool window that fades in near its owner and
 * fades out when it is closed or loses activation. showNear keeps at most one panel through a
 * static guarded pointer, so a call made while a panel is open only brings that panel forward. The
 * panel deletes itself on close, which empties the pointer, and the next call builds a new one.
 * Every fade runs through one opacity animation, whose end closes the window only after fadeOut
 * has set m_closing.
 */
#include "tools/delinkerhelp.h"

#include "ui/webpage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace wv {

namespace {

QPointer<DelinkerHelpPanel>& shownPanel()
{
    // QPointer turns null when the panel is deleted, so a stale panel is never returned.
    static QPointer<DelinkerHelpPanel> panel;
    return panel;
}

QLabel* line(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so quotes and angle brackets in the help lines are shown as they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

DelinkerHelpPanel::DelinkerHelpPanel(QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DelinkerHelp"));
    // Closing deletes the panel; shownPanel then becomes empty.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("QFrame#DelinkerHelp { background: #fffbe6; border: 1px solid #b8a978; }"
                                 "QLabel { background: transparent; color: #2b2b2b; }"));

    auto* heading = new QLabel(QStringLiteral("Delinker Help:"), this);
    heading->setObjectName(QStringLiteral("lblHelpHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("imgClose"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close this Window"));
    // The button fades the panel out instead of closing it at once; the window closes when the
    // animation finishes.
    connect(close, &QToolButton::clicked, this, &DelinkerHelpPanel::fadeOut);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(close);

    auto* link = new QLabel(this);
    link->setObjectName(QStringLiteral("lblHelpLink"));
    const QString page = QString::fromLatin1(DelinkerHelpPage);
    // The address is HTML-escaped because the label is rich text.
    link->setText(QStringLiteral("See <a href=\"%1\">%1</a> for details.").arg(page.toHtmlEscaped()));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { openUrl(QUrl(url)); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 12);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(line(this, QStringLiteral("Delinker is activated when you load web files: .htm, .html, .php, .asp or .xml")));
    column->addWidget(line(this, QStringLiteral("It modifies links in several ways: erase, use Javascript instead of HTML,")));
    column->addWidget(line(this, QStringLiteral("add rel=\"nofollow\", change target site, add an intermediate destination")));
    column->addWidget(line(this, QStringLiteral("page before letting visitors leave the site, replace linked images.")));
    column->addWidget(link);

    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(500);
    // A fade-in also emits finished; only a fade started by fadeOut closes the window.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        if (m_closing)
            QWidget::close();
    });
}

DelinkerHelpPanel* DelinkerHelpPanel::showNear(QWidget* owner)
{
    // Only one panel at a time: an open one is raised and returned as it is.
    if (DelinkerHelpPanel* open = shownPanel()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* panel = new DelinkerHelpPanel(owner);
    shownPanel() = panel;
    panel->adjustSize();
    if (owner) {
        // Under the right end of the editor's action strip, where the delinker's buttons are.
        const QPoint at = owner->mapToGlobal(QPoint(owner->width() - panel->width() - 16, 96));
        QRect place(at, panel->size());
        if (const QScreen* screen = owner->screen())
            place.moveTo(std::clamp(place.x(), screen->availableGeometry().left(), std::max(screen->availableGeometry().left(), screen->availableGeometry().right() - place.width())),
                         std::clamp(place.y(), screen->availableGeometry().top(), std::max(screen->availableGeometry().top(), screen->availableGeometry().bottom() - place.height())));
        panel->move(place.topLeft());
    }
    // Starts invisible so the fade to 1.0 is seen from the first frame.
    panel->setWindowOpacity(0.0);
    panel->show();
    panel->raise();
    panel->activateWindow();
    panel->setFocus();
    panel->fadeTo(1.0);
    return panel;
}

DelinkerHelpPanel* DelinkerHelpPanel::current()
{
    return shownPanel();
}

void DelinkerHelpPanel::fadeTo(qreal opacity)
{
    m_fade->stop();
    // Starting from the current opacity lets a fade-out that interrupts a fade-in carry on
    // smoothly from where it is.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void DelinkerHelpPanel::fadeOut()
{
    // The guard keeps repeated clicks or deactivations from restarting the fade-out.
    if (m_closing)
        return;
    m_closing = true;
    fadeTo(0.0);
}

bool DelinkerHelpPanel::event(QEvent* event)
{
    // Clicking anywhere outside the panel dismisses it; the event still goes on to QFrame.
    if (event->type() == QEvent::WindowDeactivate)
        fadeOut();
    return QFrame::event(event);
}

} // namespace wv
