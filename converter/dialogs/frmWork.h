#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "converter/ConverterGlobal.h"

// The small modeless progress window that the model's ShowWorkForm and its companions
// (converter/model/WorkProgress.h) drive.
class DRC_CONVERTER_EXPORT frmWork : public QWidget
{
    Q_OBJECT

public:
    explicit frmWork(QWidget *parent = nullptr);

    QLabel *Label1;             // upper line
    QLabel *Label2;             // lower line
    QProgressBar *ProgressBar1;
};

// The open window, or nothing.
DRC_CONVERTER_EXPORT frmWork *currentWorkForm();

namespace converter::workForm {

// The window behind the model's progress functions, with their meaning; nothing is shown in
// a program without a widget application.
void show(const QString &caption, const QString &upperText, const QString &lowerText, int minimum, int &maximum,
          int value);
void close();
void setProgress(int minimum, int maximum, int value);
void setText(const QString &caption, const QString &upperText, const QString &lowerText);
void setLabels(const QString &upperText, const QString &lowerText);

} // namespace converter::workForm
