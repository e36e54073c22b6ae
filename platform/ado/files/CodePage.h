#pragma once

#include "platform/ado/AdoGlobal.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace ado::files {

// A code page of the texts of the older file formats: Windows-1252, which the system has
// always written, the other single-byte pages of Windows, DOS and the Macintosh, and the
// multi-byte Windows pages of East Asia, these through the system's converters.
class DRC_ADO_EXPORT CodePage
{
public:
    // Windows-1252.
    CodePage();
    // The code page of that number (1251, 866, 10007, 932, ...); an invalid one where the
    // system has no converter for it.
    static CodePage byNumber(int number);

    bool isValid() const { return d != nullptr; }
    int number() const { return m_number; }
    // As a German message names it: "Windows-1251", "DOS-Codepage 866".
    QString name() const;

    QString decode(QByteArrayView bytes) const;
    // The bytes of the text; a character that the code page has no place for becomes "?",
    // and lost is set.
    QByteArray encode(QStringView text, bool *lost = nullptr) const;

private:
    struct Data;
    CodePage(int number, std::shared_ptr<const Data> data) : m_number(number), d(std::move(data)) {}

    int m_number = 0;
    std::shared_ptr<const Data> d;
};

} // namespace ado::files
