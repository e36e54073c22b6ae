#pragma once

#include <QString>

class QObject;

namespace converter {

// The progress of a long store operation (reading a schema, making tables): the progress
// window when the caller asks for it, and a bar and a label that the caller may lend.
class StoreProgress
{
public:
    StoreProgress(bool showWorkForm, QObject *bar, QObject *label);

    // Opens the window with the caption and the count as its maximum; the label shows
    // the caption, the bar runs from 1 to count and is shown.
    void start(const QString &caption, int count);
    void step(int value);
    // The window's lower line and the label.
    void text(const QString &text);
    // Closes the window and hides the bar.
    void finish();
    void closeWindow();

private:
    bool m_showWorkForm;
    QObject *m_bar;
    QObject *m_label;
    int m_count = 0;
};

} // namespace converter
