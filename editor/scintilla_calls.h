// Direct calls into the editor component, for the commands that work on its
// bytes without copying them.
#pragma once
#include <Qsci/qsciscintilla.h>

#include <cstddef>
#include <string_view>

// Sends one message to the editor component.
inline long SendToEditor(const QsciScintilla* e, unsigned int message, unsigned long w = 0, long l = 0) {
    return e->SendScintilla(message, w, l);
}

// The editor's whole text as it holds it, valid until the text next changes.
inline std::string_view EditorBytes(const QsciScintilla* e) {
    const auto length = static_cast<std::size_t>(SendToEditor(e, QsciScintillaBase::SCI_GETLENGTH));
    if (length == 0) return {};
    return {reinterpret_cast<const char*>(SendToEditor(e, QsciScintillaBase::SCI_GETCHARACTERPOINTER)), length};
}
