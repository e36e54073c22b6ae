/*
 * Implements the log list over an owned item collection: AddLog appends a new entry and sets only
 * its message, while the other members pass straight to the collection.
 */
#include "converter/model/CLogs.h"

CLogs::CLogs(QObject *parent) : QObject(parent), m_items(this) {}

CLogs::~CLogs() = default;

void CLogs::AddLog(const QString &szMessage)
{
    Add()->Message = szMessage;
}

CLog *CLogs::Add()
{
    return m_items.add();
}

vb::Variant CLogs::Remove(const vb::Variant &Index)
{
    m_items.remove(Index);
    return {};
}

CLog *CLogs::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CLogs::Count() const
{
    return m_items.count();
}

vb::Variant CLogs::Clear()
{
    m_items.clear();
    return {};
}
