#pragma once

#include <QString>

#include "converter/model/CXMLADO.h"

class CConverter;
class CDatabase;

namespace converter {

// Writes a converter's project into its ".CPF" file and reads it back. A save replaces
// the file only when the whole project was written; a load replaces the open project
// only once the whole file has been read into a model of its own.
class ProjectFile
{
public:
    explicit ProjectFile(CConverter &converter) : m_converter(converter) {}

    QString save(const QString &fileName);
    QString load(const QString &fileName);

    // The checked document of a file's bytes (see ProjectDocument::read); on failure
    // errorText says why.
    static XmlDocumentPtr parse(const QByteArray &bytes, QString &errorText);

    // Seconds that a load waits for the login of a store's server.
    static constexpr int LoadLoginTimeout = 5;

private:
    void setStep(const QString &step);
    void setLowerStep(const QString &step);
    // One line in the event log naming every store whose password could not be turned back.
    void reportUndecryptablePasswords(CConverter &c);
    void openStore(CConverter &c, CDatabase *store, const QString &openStep, const QString &schemaStep);
    void writeFile(const QString &fileName);
    QString finish(QString result, bool runtimeError);

    CConverter &m_converter;
    QString m_step;
};

} // namespace converter
