#pragma once

#include <QObject>

// The object that a run hands to scripts as "Converter"; it has no members of its own.
class CRuntime : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit CRuntime(QObject *parent = nullptr) : QObject(parent) {}
};
