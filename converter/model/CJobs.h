#pragma once

#include <QObject>
#include <QPointer>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "converter/model/CJob.h"
#include "platform/vb/KeyedCollection.h"

class CConverter;

// The ordered job list of a project; a run executes the enabled jobs in this order.
// Every job's Index and Key are its position.
class DRC_CONVERTER_EXPORT CJobs : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Item")
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(int JobsEnabled READ JobsEnabled)
    Q_PROPERTY(int JobsDisabled READ JobsDisabled)

public:
    Q_INVOKABLE explicit CJobs(QObject *parent = nullptr);
    ~CJobs() override;

    CConverter *Converter() const;
    // Also hands the converter to every job of the list.
    void setConverter(CConverter *converter);
    int JobsEnabled() const { return m_enabled; }
    int JobsDisabled() const { return m_disabled; }

    Q_INVOKABLE CJob *Add();
    Q_INVOKABLE bool MoveJob(int liFromIndex, int liToIndex);
    // A job that is not yet in the list; the list owns it only once it is inserted.
    Q_INVOKABLE CJob *NewJob();
    Q_INVOKABLE vb::Variant Remove(const vb::Variant &Index);
    // Puts objJob after the job at IndexAfter; 0 puts it first.
    Q_INVOKABLE vb::Variant Insert(CJob *objJob, const vb::Variant &IndexAfter);
    Q_INVOKABLE CJob *Item(const vb::Variant &Index) const;
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE vb::Variant SelectAll();
    Q_INVOKABLE vb::Variant DeSelectAll();
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode, bool bShowMessage);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objNode, bool bShowMessage);

    // Inside the library.
    void RenumberJobs();
    void RenameTargetObject(const QString &oldName, const QString &newName);
    CJob *FindJobByObjectName(const QString &name, bool bSource) const;

private:
    CJob *createJob();
    void clearJobs();
    void rebuild(QList<CJob *> order); // by value: it empties the collection first
    // The list was edited: the project now differs from its file.
    void markModified();

    vb::KeyedCollection<CJob *> m_items;
    QPointer<CConverter> m_converter;
    int m_enabled = 0;
    int m_disabled = 0;
};
