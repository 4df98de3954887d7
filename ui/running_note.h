// The one line over the greyed editor while F9's run goes on for long: an
// endless loop would otherwise look like a frozen program.
#pragma once
#include <QLabel>
#include <QTimer>
#include <chrono>

class TRunningNote : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{2000};

    // Shown over `editor`, a widget inside `parent`; hidden until a run has
    // gone on for the delay.
    TRunningNote(QWidget* editor, QWidget* parent);

    // How long a run goes before the line shows (kDefaultDelay).
    void SetDelay(std::chrono::milliseconds delay) { FTimer.setInterval(delay); }

    // A run started: the line shows once it has gone on for the delay.
    void Start();
    // The run's wait ended, or the run was stopped: the line goes.
    void Stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget* FEditor;
    QTimer FTimer;
};
