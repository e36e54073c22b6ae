/*
 * Declares the Err object as a QObject whose five fields are Qt properties and whose methods are
 * Q_INVOKABLE, so scripts reach them through the meta-object. Setters write fields directly, with
 * no checks.
 */
#pragma once

#include <QObject>
#include <QString>

#include "platform/vb/Variant.h"

namespace vb {
class Error;
}

namespace script::vbs {

// The script's Err object: the last error that On Error Resume Next passed over, and
// Raise to throw one. Number is its default member, so "If Err Then" works.
class ErrObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultMember", "Number")
    Q_PROPERTY(qint32 Number READ number WRITE setNumber)
    Q_PROPERTY(QString Description READ description WRITE setDescription)
    Q_PROPERTY(QString Source READ source WRITE setSource)
    Q_PROPERTY(QString HelpFile READ helpFile WRITE setHelpFile)
    Q_PROPERTY(qint32 HelpContext READ helpContext WRITE setHelpContext)

public:
    explicit ErrObject(QObject *parent = nullptr);

    qint32 number() const { return m_number; }
    void setNumber(qint32 number) { m_number = number; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString source() const { return m_source; }
    void setSource(const QString &source) { m_source = source; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &helpFile) { m_helpFile = helpFile; }
    qint32 helpContext() const { return m_helpContext; }
    void setHelpContext(qint32 helpContext) { m_helpContext = helpContext; }

    // Records an error that was passed over.
    void set(const vb::Error &error);

    Q_INVOKABLE void Clear();
    // There is one overload per argument count from one to five, and every one of them throws.
    Q_INVOKABLE void Raise(const vb::Variant &number);
    Q_INVOKABLE void Raise(const vb::Variant &number, const vb::Variant &source);
    Q_INVOKABLE void Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description);
    Q_INVOKABLE void Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description,
                           const vb::Variant &helpFile);
    Q_INVOKABLE void Raise(const vb::Variant &number, const vb::Variant &source, const vb::Variant &description,
                           const vb::Variant &helpFile, const vb::Variant &helpContext);

private:
    // A value of 0 means no error is recorded; Number is the default member, so "If Err Then"
    // tests this field.
    qint32 m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    qint32 m_helpContext = 0;
};

} // namespace script::vbs
