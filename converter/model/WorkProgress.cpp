/*
 * Forwards each progress-window call to the converter's windows object when there is one. Without
 * it every call does nothing, and ShowWorkForm then leaves the caller's maximum as it was.
 */
#include "converter/model/WorkProgress.h"

#include "converter/model/ConverterWindows.h"

using converter::converterWindows;

void ShowWorkForm(const QString &caption, const QString &upperText, const QString &lowerText, int minimum,
                  int &maximum, int value)
{
    if (auto *windows = converterWindows())
        windows->showWorkForm(caption, upperText, lowerText, minimum, maximum, value);
}

void CloseWorkForm()
{
    if (auto *windows = converterWindows())
        windows->closeWorkForm();
}

void SetWorkProgress(int minimum, int maximum, int value)
{
    if (auto *windows = converterWindows())
        windows->setWorkProgress(minimum, maximum, value);
}

void SetWorkText(const QString &caption, const QString &upperText, const QString &lowerText)
{
    if (auto *windows = converterWindows())
        windows->setWorkText(caption, upperText, lowerText);
}

void SetWorkLabels(const QString &upperText, const QString &lowerText)
{
    if (auto *windows = converterWindows())
        windows->setWorkLabels(upperText, lowerText);
}
