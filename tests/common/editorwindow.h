#pragma once
// The editor window as the launcher opens it, for window tests: on a fresh
// document state and an empty clipboard, and closed without the save prompt.

#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "shell/toolwindow.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace wvtest {

// Null when the window list refused it (one editor at a time).
inline QPointer<wv::FrmMain> openEditorWindow()
{
    wv::resetDocumentState();
    QGuiApplication::clipboard()->clear();
    QPointer<wv::FrmMain> window = new wv::FrmMain;
    if (!wv::adoptWindow(window))
        return nullptr;
    window->show();
    return window;
}

inline void closeEditorWindow(QPointer<wv::FrmMain>& window)
{
    if (window) {
        wv::setDocumentChanged(false);
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace wvtest
