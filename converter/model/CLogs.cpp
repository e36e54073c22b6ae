#include "converter/model/CLogs.h"

#include "converter/model/CollectionKeys.h"

CLogs::CLogs(QObject *parent) : QObject(parent) {}

CLogs::~CLogs()
{
    Clear();
}

void CLogs::AddLog(const QString &szMessage)
{
    Add()->Message = szMessage;
}

CLog *CLogs::Add()
{
    auto *log = new CLog(this);
    log->Clear();
    log->Index = converter::nextFreeNumber(m_items);
    log->Key = QString::number(log->Index);
    m_items.add(log, log->Key);
    return log;
}

vb::Variant CLogs::Remove(const vb::Variant &Index)
{
    delete m_items.remove(Index);
    return {};
}

CLog *CLogs::Item(const vb::Variant &Index) const
{
    return m_items.item(Index);
}

int CLogs::Count() const
{
    return int(m_items.count());
}

vb::Variant CLogs::Clear()
{
    const auto items = m_items.items();
    m_items.clear();
    for (CLog *log : items) {
        log->Clear();
        delete log;
    }
    return {};
}
