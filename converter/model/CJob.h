#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/model/ConverterTypes.h"
#include "platform/vb/Variant.h"

class CConverter;
class CJobItem;
Q_MOC_INCLUDE("converter/model/CConverter.h")
Q_MOC_INCLUDE("converter/model/CJobItem.h")

// One conversion job: copies the rows of one source object into one target table,
// with the settings of a run and its conversion script.
class CJob : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString ObjectName MEMBER ObjectName)
    Q_PROPERTY(bool Enabled MEMBER Enabled)
    Q_PROPERTY(bool DestinationUpdate MEMBER DestinationUpdate)
    Q_PROPERTY(bool CancelOnError MEMBER CancelOnError)
    Q_PROPERTY(bool Validate MEMBER Validate)
    Q_PROPERTY(QString ValidateError MEMBER ValidateError)
    Q_PROPERTY(QString Script MEMBER Script)
    Q_PROPERTY(QString ScriptFile MEMBER ScriptFile)
    Q_PROPERTY(QString LogFile MEMBER LogFile)
    Q_PROPERTY(bool ScriptUserDefined MEMBER ScriptUserDefined)
    Q_PROPERTY(int MaxRecords MEMBER MaxRecords)
    Q_PROPERTY(int TriggerType MEMBER TriggerType)
    Q_PROPERTY(int JobType MEMBER JobType)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)
    Q_PROPERTY(CJobItem *JobSource READ JobSource WRITE setJobSource)
    Q_PROPERTY(CJobItem *JobDest READ JobDest WRITE setJobDest)
    Q_PROPERTY(int ScriptLanguage MEMBER ScriptLanguage)
    Q_PROPERTY(bool Cancel MEMBER Cancel)

public:
    Q_INVOKABLE explicit CJob(QObject *parent = nullptr);
    ~CJob() override;

    int Index = 0;
    QString Caption;
    QString Key;
    QString ObjectName;
    bool Enabled = false;
    bool DestinationUpdate = false;
    bool CancelOnError = false;
    bool Validate = false;
    QString ValidateError;
    QString Script;
    QString ScriptFile;
    QString LogFile;
    bool ScriptUserDefined = false;
    int MaxRecords = 0;
    int TriggerType = 0;
    int JobType = jtDBOperation;
    int ScriptLanguage = sclVBScript;
    bool Cancel = false; // a run-time request of a job script; never stored

    CConverter *Converter() const;
    // Also hands the converter to both items.
    void setConverter(CConverter *converter);
    CJobItem *JobSource() const { return m_source; }
    void setJobSource(CJobItem *item);
    CJobItem *JobDest() const { return m_dest; }
    void setJobDest(CJobItem *item);

    Q_INVOKABLE vb::Variant CheckValidate();
    Q_INVOKABLE vb::Variant Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(const QString &szTreeNode, pugi::xml_node objRootNode);
    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString TriggerTypeToString() const;
    Q_INVOKABLE vb::Variant CopyColumns(bool bSource2Target);

    // Inside the library, before a job's records are processed: both items take the
    // quote of their key column's current type.
    void UpdateKeyFieldBrackets();

private:
    QPointer<CConverter> m_converter;
    CJobItem *m_source = nullptr;
    CJobItem *m_dest = nullptr;
};
