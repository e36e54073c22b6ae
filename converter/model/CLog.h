/*
 * Declares one log entry whose index, message and key are open to scripts as properties; Clear
 * resets all three and returns an empty variant.
 */
#pragma once

#include <QObject>
#include <QString>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

// One entry of the converter's event log.
class DRC_CONVERTER_EXPORT CLog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Message MEMBER Message)
    Q_PROPERTY(QString Key MEMBER Key)

public:
    Q_INVOKABLE explicit CLog(QObject *parent = nullptr);

    int Index = 0;
    QString Message;
    QString Key;

    Q_INVOKABLE vb::Variant Clear();
};
