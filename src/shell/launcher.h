#pragma once
// The launcher window FrmStartUp ("Welcome"): five tools, Help, About, the
// product's web page and Close. It hides while a tool is open and comes back
// when the tool closes; closing it ends the program.
//
// Control names (Qt object names cannot hold "(index)"):
//   Cmd(i) -> Cmd_i (i = 0..5; Cmd_4 "&Start" is hidden)
//   the tool label beside Cmd(i) -> LblTool_i, its grey description -> LblDesc_i
//   ImgBtn(0) "Help" -> ImgBtn_0, ImgBtn(1) "About..." -> ImgBtn_1
//   LblBtn(5) the web page -> LblBtn_5; the welcome label -> lblWelcome; CmdEnd

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace Ui {
class FrmStartUp;
}

namespace wv {

class FrmStartUp;

// The synonym-database steps of the launcher's load: open the database of the
// stored language (falling back to English), check its layout and offer the
// conversion of a legacy one. Returns false when the launcher must close
// (which ends the program). The synonym database sets it; without it the
// launcher opens no database.
using LauncherDatabaseStep = std::function<bool(FrmStartUp& launcher)>;
void setLauncherDatabaseStep(LauncherDatabaseStep step);

// Runs whenever the launcher is activated (the project database opens at
// its default place). Installed by the export subsystem.
using LauncherActivationStep = std::function<void(FrmStartUp& launcher)>;
void setLauncherActivationStep(LauncherActivationStep step);
// "Project Database..." (cmdProjectDb): choose or create the project
// database; the button shows only when a choice is installed.
using LauncherProjectChoice = std::function<void(FrmStartUp& launcher)>;
void setLauncherProjectChoice(LauncherProjectChoice choice);

inline constexpr const char* ToolNotAvailableTip = "This tool is not available yet.";

class FrmStartUp final : public QWidget {
    Q_OBJECT
public:
    // executableName chooses the title; empty: the name the program was started by.
    explicit FrmStartUp(const QString& executableName = QString(), QWidget* parent = nullptr);
    ~FrmStartUp() override;

    // The load steps: title and labels, registration, database. False when
    // this launcher closed itself (a second launcher, or no database).
    bool load() { return loadWindow() && loadDatabase(); }
    // The same in two parts, so that the window can be on the screen while
    // the database is copied, opened and checked: title, labels and
    // registration, then the database.
    bool loadWindow();
    bool loadDatabase();

    QString productTitle() const { return m_productTitle; }
    // Opens the tool of a Cmd index and hides the launcher; null when the tool
    // is not available or refused to open.
    QWidget* openTool(int toolIndex);
    QWidget* currentTool() const { return m_tool; }
    // Shows the launcher again with the focus (a tool has closed).
    void comeBack();
    // The tool whose description shows (-1: none).
    int hoveredTool() const { return m_hovered; }

Q_SIGNALS:
    void toolOpened(QWidget* window);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void applyTitle();
    void setUpTools();
    void setUpButtons();
    int toolIndexAt(QWidget* widget) const;
    void setHovered(int toolIndex);
    QLabel* toolLabel(int toolIndex) const;
    QLabel* descriptionLabel(int toolIndex) const;
    QToolButton* toolButton(int toolIndex) const;
    void showHelp();
    void showAbout();

    std::unique_ptr<Ui::FrmStartUp> ui;
    QString m_executableName;
    QString m_productTitle;
    int m_emphasisedTool = -1;
    int m_hovered = -1;
    bool m_endsProgram = false;
    QPointer<QWidget> m_tool;
    std::optional<QPoint> m_placeWhileHidden; // where it stood when a tool hid it
};

// The launcher, loading a new one when none exists; null when it closed
// itself while loading.
FrmStartUp* showLauncher();
// The open launcher, or null.
FrmStartUp* currentLauncher();

} // namespace wv
