// What a script printed, under its picture on the Result page.
#pragma once
#include <QPlainTextEdit>

#include "run/run_output.h"

// A read-only pane in the editor's fixed-pitch font, shown only when the
// script printed something.
class TOutputPane : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TOutputPane(QWidget* parent = nullptr);

    // Shows the output (bytes that are no UTF-8 as replacement characters),
    // with a last line saying so when the rest was cut; hides the pane when
    // there is none.
    void ShowOutput(const velinto::RunOutput& output);

    // As tall as its lines, ten at most (more scroll), so that the picture
    // above keeps the rest of the page.
    QSize sizeHint() const override;
};
