// The main window's parts as tests and benchmarks reach them: by object name,
// as a user's tools would, not through members of the window.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QWidget>
#include <cstdlib>
#include <iostream>

namespace velinto::test {

// The child of `window` of type T named `name`. A part the window makes only
// when first needed is made first. A missing part ends the program at once:
// every later step would only fail for the same reason.
template <class T>
T* Part(const QWidget& window, const char* name) {
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part && QMetaObject::invokeMethod(const_cast<QWidget*>(&window), "MakeDeferredParts"))
        part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part) {
        std::cerr << "the window has no " << name << "\n";
        std::abort();
    }
    return part;
}

inline QAction* Action(const QWidget& window, const char* name) {
    return Part<QAction>(window, name);
}

inline QsciScintilla* Editor(const QWidget& window) {
    return Part<QsciScintilla>(window, "SynEditor");
}

// The point size of the editor's gutter numbers.
inline int GutterFontPointSize(const QsciScintilla* editor) {
    return static_cast<int>(editor->SendScintilla(QsciScintilla::SCI_STYLEGETSIZE, QsciScintilla::STYLE_LINENUMBER));
}

}  // namespace velinto::test
