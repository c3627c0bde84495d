#pragma once
// The desktop implementation of Interaction: Qt message boxes and file and
// folder dialogs. main.cpp installs it; tests keep ScriptedInteraction and
// check the code mappings below instead of opening blocking boxes.

#include "shell/interaction.h"

#include <QMessageBox>
#include <QStringList>

namespace wv {

namespace mbmap {
QMessageBox::StandardButtons buttonsFor(int code);
QMessageBox::Icon iconFor(int code);
// The button that has the focus (DefaultButton2 / DefaultButton3 pick the
// second or third button of the set).
QMessageBox::StandardButton defaultButtonFor(int code);
// The Mb answer of a pressed button (0 for none).
int answerFor(QMessageBox::StandardButton button);
} // namespace mbmap

// "Text|*.txt|All|*.*" (description, patterns; patterns separated by ';')
// as Qt name filters: "Text (*.txt)", "All (*)".
QStringList nameFiltersFor(const QString& filter);

// The application's name, version, desktop file and icon. No display name is
// set: Qt would append it to every window title ("Wordvane - [ Document ] —
// Wordvane"), and the titles already say what they are.
void setUpApplicationIdentity(const QString& version);

// Wide enough that the title bar shows a message box's whole title next to
// the window manager's buttons (Qt sizes the box by its text alone).
int messageBoxWidthForTitle(const QString& title);

class WidgetInteraction final : public Interaction {
public:
    int message(const MessageRequest& request) override;
    FileDialogResult fileDialog(const FileDialogRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startDir) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial, const QString& title) override;
};

} // namespace wv
