#pragma once
// The window frmPattern ("Synonymization options") of the automatic run: the
// grade, the replacement pattern (a fixed one, a custom n of m, or
// "Everything"), "Extra strong replacement" and "Show Report". Shown modally
// by the editor; "Run" accepts it with valid options, and the editor runs.
//
// Control names (Qt object names cannot hold "(index)"): optGrade(i) ->
// optGrade_i (i = 1..3), optPat(i) -> optPat_i (i = 1..6). The help picture
// is imgHelp, the buttons cmdSyn ("Run"), cmdCancel and cmdBypass. The check
// boxes chkFit ("Fit synonyms to the sentence") and chkNames ("Leave names
// alone") start as the settings remember them and are remembered on "Run".

#include "engine/autorun.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QFrame;
class QRadioButton;

namespace Ui {
class frmPattern;
}

namespace wv {

class frmPattern final : public QDialog {
    Q_OBJECT
public:
    explicit frmPattern(QWidget* owner = nullptr);
    ~frmPattern() override;

    // The grade, pattern, "Extra strong replacement" and the fit chosen with "Run"
    // (the other fields keep their defaults).
    AutoRunOptions options() const { return m_options; }
    bool showReport() const;

    // "Run": checks the custom numbers; accepts the window when they are valid.
    void run();
    // The balloon "Wordvane help" with the meaning of the grades.
    void showHelpBalloon();
    QFrame* helpBalloon() const { return m_balloon; }
    // "Edit bypass Words": the bypass list window, modal over this one.
    void editBypassWords();

    QRadioButton* gradeOption(int index) const; // 1..3
    QRadioButton* patternOption(int index) const; // 1..6

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oneChanged(const QString& text);
    void patternChosen(int index);
    int chosenGrade() const;
    PatternOption chosenPattern() const;
    void clearCustomNumbers();

    std::unique_ptr<Ui::frmPattern> ui;
    AutoRunOptions m_options;
    QPointer<QFrame> m_balloon;
};

// The grade help of the balloon, escapes decoded.
QString gradeHelpText();
inline constexpr const char* GradeHelpTitle = "Wordvane help";
inline constexpr const char* OnlyNumbersMessage = "You must enter only numbers!!!";

} // namespace wv
