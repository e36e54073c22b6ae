#pragma once

#include <QObject>

#include "converter/ConverterGlobal.h"
#include "converter/model/CLog.h"
#include "converter/model/OwnedItems.h"

// The converter's in-memory event log: hints and warnings for the user, never written
// to a file.
class DRC_CONVERTER_EXPORT CLogs : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")

public:
    Q_INVOKABLE explicit CLogs(QObject *parent = nullptr);
    ~CLogs() override;

    Q_INVOKABLE void AddLog(const QString &szMessage);
    Q_INVOKABLE CLog *Add();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    Q_INVOKABLE CLog *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant Clear();

private:
    converter::OwnedItems<CLog> m_items;
};
