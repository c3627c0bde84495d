#pragma once
// Controls of a window under test, found by their object names.

#include <QWidget>
#include <QtGlobal>

namespace wvtest {

// A control the form must have: without it every later step would crash,
// so the run stops here with its name.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace wvtest
