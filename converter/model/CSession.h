#pragma once

#include <QObject>

// The object that the converter hands to scripts as "Session"; it has no members.
class CSession : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CSession(QObject *parent = nullptr) : QObject(parent) {}
};
