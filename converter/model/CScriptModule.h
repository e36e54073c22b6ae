/*
 * Declares a script module whose fields are open to scripts as properties, together with a guarded
 * pointer to its converter. FileName is a property but neither Save nor Load touches it. Save and
 * Load take the module's own element and return an error text, which is empty on success.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <pugixml.hpp>

#include "converter/ConverterGlobal.h"
#include "platform/vb/Variant.h"

class CConverter;
Q_MOC_INCLUDE("converter/model/CConverter.h")

// One user script module of a project: a named text of script code.
class DRC_CONVERTER_EXPORT CScriptModule : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Index MEMBER Index)
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString ScriptText MEMBER ScriptText)
    Q_PROPERTY(CConverter *Converter READ Converter WRITE setConverter)

public:
    Q_INVOKABLE explicit CScriptModule(QObject *parent = nullptr);
    ~CScriptModule() override;

    int Index = 0;
    QString Key;
    QString Name;
    QString FileName; // kept in memory only
    QString ScriptText;

    CConverter *Converter() const;
    void setConverter(CConverter *converter);

    Q_INVOKABLE vb::Variant Clear();
    Q_INVOKABLE QString Save(pugi::xml_node objRootNode);
    Q_INVOKABLE QString Load(pugi::xml_node objRootNode);

private:
    // QPointer reads as null once the converter is destroyed.
    QPointer<CConverter> m_converter;
};
