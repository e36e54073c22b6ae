#include "platform/ado/JetFileCatalogue.h"

#include "platform/ado/AdoErrors.h"
#include "platform/ado/HelperProcess_p.h"
#include "platform/ado/JetReaderProtocol_p.h"

namespace ado {

namespace {

namespace protocol = jetreader;

// A good file's catalogue is read in a fraction of a second: the bound leaves room for a
// loaded machine, and a damaged one keeps the console waiting no longer.
constexpr int CatalogueSeconds = 10;

[[noreturn]] void raise(const QString &description)
{
    errors::raise(errors::ProviderFailure, description, QStringLiteral("ADODB.Connection"));
}

HelperProcess::Use catalogueReading(const QString &displayName)
{
    return {HelperProcess::besideThisLibrary(QStringLiteral("drcJetReader")),
            QStringLiteral("zum Lesen des Access-Katalogs"), QStringLiteral("das Lesen des Katalogs"),
            {CatalogueSeconds, CatalogueSeconds, qint64(64) << 20},
            [displayName](HelperProcess::Failure failure, const QString &why) {
                switch (failure) {
                case HelperProcess::Failure::NotInstalled:
                    raise(QStringLiteral("Aus %1 kann keine Access-Datenbank gelesen werden: %2.").arg(displayName, why));
                case HelperProcess::Failure::Cancelled:
                    raise(QStringLiteral("Das Lesen des Katalogs von %1 wurde abgebrochen.").arg(displayName));
                case HelperProcess::Failure::Damaged:
                    break;
                }
                JetFileCatalogue::refuseUnreadable(displayName);
            }};
}

} // namespace

JetFileCatalogue::JetFileCatalogue(const QString &file, const QString &displayName)
{
    HelperProcess reader(catalogueReading(displayName), {file});
    switch (reader.byte()) {
    case protocol::Catalogue:
        break;
    case protocol::Failure:
        reader.refuse(QStringLiteral("Fehler %1 beim Lesen des Katalogs").arg(reader.u32()));
    default:
        reader.malformed();
    }
    for (;;) {
        switch (reader.byte()) {
        case protocol::End:
            return;
        case protocol::Table: {
            const QString table = reader.text(protocol::MaxTextBytes).toLower();
            const quint32 count = reader.u32();
            QList<Column> columns;
            for (quint32 i = 0; i < count; ++i) {
                Column column;
                column.name = reader.text(protocol::MaxTextBytes);
                const quint8 reason = reader.byte();
                if (reason != protocol::Calculated && reason != protocol::UnknownType)
                    reader.malformed();
                column.calculated = reason == protocol::Calculated;
                column.text = reader.byte() != 0;
                column.size = int(qMin<quint32>(reader.u32(), 1u << 30));
                columns.append(column);
            }
            m_tables.insert(table, columns);
            break;
        }
        default:
            reader.malformed();
        }
    }
}

QList<JetFileCatalogue::Column> JetFileCatalogue::unreadable(const QString &table) const
{
    return m_tables.value(table.toLower());
}

void JetFileCatalogue::refuseUnreadable(const QString &displayName)
{
    raise(QStringLiteral("Aus %1 kann keine Access-Datenbank gelesen werden: der MDBTools-Treiber kann ihren Katalog (die "
                         "Systemtabelle MSysObjects) nicht lesen; die Datei ist beschädigt oder unvollständig, etwa eine "
                         "abgebrochene Kopie.")
              .arg(displayName));
}

} // namespace ado
