#pragma once

#include <QObject>

#include "converter/ConverterGlobal.h"

// The object that the converter hands to scripts as "Session"; it has no members.
class DRC_CONVERTER_EXPORT CSession : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CSession(QObject *parent = nullptr) : QObject(parent) {}
};
