/*
 * Reads a Jet file through the drcJetReader helper program, which answers in tagged bytes. The
 * constructor reads the whole catalogue into m_tables: each table and its listed columns.
 * binaryCutShort() runs the program a second time, on one table's rows, to find its Binary columns
 * that hold a zero byte, and keeps that answer per table. Each run is described by a
 * HelperProcess::Use. The Use names the program and sets its bounds, and its failure handler turns
 * NotInstalled, Cancelled and Damaged into a German ProviderFailure. Both maps are keyed by the
 * lower-case table name, so lookups ignore case.
 */
#include "platform/ado/JetFileCatalogue.h"

#include <algorithm>

#include "platform/ado/AdoErrors.h"
#include "platform/ado/HelperProcess_p.h"
#include "platform/ado/JetReaderProtocol_p.h"

namespace ado {

namespace {

namespace protocol = jetreader;

// A good file's catalogue is read in a fraction of a second: the bound leaves room for a
// loaded machine, and a damaged one keeps the console waiting no longer.
constexpr int CatalogueSeconds = 10;
// The rows of a table take as long as they take; the program tells of its progress, and
// one that stops telling, on a damaged page, is stopped as the catalogue's reading is.
constexpr int RowsSeconds = 600;

// raise never returns, so the failure cases below need no break. Only Damaged leaves its switch.
[[noreturn]] void raise(const QString &description)
{
    errors::raise(errors::ProviderFailure, description, QStringLiteral("ADODB.Connection"));
}

HelperProcess::Use catalogueReading(const QString &displayName)
{
    // The catalogue run allows 64 << 20 = 67,108,864 bytes; the rows run below allows 1 << 20 and
    // RowsSeconds in place of the second CatalogueSeconds.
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
                // A damaged catalogue gets the same refusal that JetProvider gives when the driver
                // lists no tables.
                JetFileCatalogue::refuseUnreadable(displayName);
            }};
}

HelperProcess::Use rowsReading(const QString &displayName, const QString &table)
{
    return {HelperProcess::besideThisLibrary(QStringLiteral("drcJetReader")),
            QStringLiteral("zum Lesen von Access-Dateien"), QStringLiteral("das Lesen der Binärwerte"),
            {CatalogueSeconds, RowsSeconds, qint64(1) << 20},
            [displayName, table](HelperProcess::Failure failure, const QString &why) {
                switch (failure) {
                case HelperProcess::Failure::NotInstalled:
                    raise(QStringLiteral("Aus %1 kann keine Access-Datenbank gelesen werden: %2.").arg(displayName, why));
                case HelperProcess::Failure::Cancelled:
                    raise(QStringLiteral("Das Lesen der Binärwerte der Tabelle „%1“ aus %2 wurde abgebrochen.")
                              .arg(table, displayName));
                case HelperProcess::Failure::Damaged:
                    break;
                }
                // A damaged table names both the table and the program's own reason.
                raise(QStringLiteral("Aus %1 kann die Tabelle „%2“ nicht gelesen werden: %3.").arg(displayName, table, why));
            }};
}

} // namespace

JetFileCatalogue::JetFileCatalogue(const QString &file, const QString &displayName)
    : m_file(file), m_displayName(displayName)
{
    HelperProcess reader(catalogueReading(displayName), {file});
    // The stream must open with a Catalogue tag. A Failure tag carries the program's u32 error
    // code, and any other byte is malformed.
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
            Table table;
            table.name = reader.text(protocol::MaxTextBytes);
            const quint32 count = reader.u32();
            for (quint32 i = 0; i < count; ++i) {
                Column column;
                column.name = reader.text(protocol::MaxTextBytes);
                // Only these three kinds are listed; any other tag byte is malformed.
                switch (reader.byte()) {
                case protocol::Calculated: column.kind = Kind::Calculated; break;
                case protocol::UnknownType: column.kind = Kind::UnknownType; break;
                case protocol::Binary: column.kind = Kind::Binary; break;
                default: reader.malformed();
                }
                column.text = reader.byte() != 0;
                // Capped at 1 << 30 so that the int stays positive, e.g. 0xFFFFFFFF becomes
                // 1,073,741,824.
                column.size = int(qMin<quint32>(reader.u32(), 1u << 30));
                table.columns.append(column);
            }
            // A second table whose name differs only in case replaces the first.
            m_tables.insert(table.name.toLower(), table);
            break;
        }
        default:
            reader.malformed();
        }
    }
}

QList<JetFileCatalogue::Column> JetFileCatalogue::columns(const QString &table) const
{
    return m_tables.value(table.toLower()).columns;
}

QStringList JetFileCatalogue::binaryCutShort(const QString &table)
{
    const QString key = table.toLower();
    if (const auto known = m_binaryCutShort.constFind(key); known != m_binaryCutShort.constEnd())
        return *known;
    // A table not in the catalogue yields an empty Table. Nothing is run for it, and an empty list
    // is kept.
    const Table listed = m_tables.value(key);
    const bool anyBinary = std::any_of(listed.columns.begin(), listed.columns.end(),
                                       [](const Column &column) { return column.kind == Kind::Binary; });
    QStringList cut;
    if (anyBinary) {
        // The program is given the catalogue's own spelling of the name, not the caller's.
        HelperProcess reader(rowsReading(m_displayName, listed.name), {m_file, listed.name});
        quint8 tag = reader.byte();
        // The rows stream may open with a Catalogue tag, which is skipped.
        if (tag == protocol::Catalogue)
            tag = reader.byte();
        for (; tag != protocol::End; tag = reader.byte()) {
            switch (tag) {
            // Progress tags carry nothing to read here.
            case protocol::Progress:
                break;
            case protocol::ZeroByte:
                // Each ZeroByte tag is followed by the name of a column holding such a value.
                cut.append(reader.text(protocol::MaxTextBytes));
                break;
            case protocol::Failure:
                reader.refuse(QStringLiteral("Fehler %1 beim Lesen der Tabelle").arg(reader.u32()));
            default:
                reader.malformed();
            }
        }
    }
    m_binaryCutShort.insert(key, cut);
    return cut;
}

void JetFileCatalogue::refuseUnreadable(const QString &displayName)
{
    // Static so that the catalogue's failure handler and JetProvider::open can both raise the same
    // message.
    raise(QStringLiteral("Aus %1 kann keine Access-Datenbank gelesen werden: der MDBTools-Treiber kann ihren Katalog (die "
                         "Systemtabelle MSysObjects) nicht lesen; die Datei ist beschädigt oder unvollständig, etwa eine "
                         "abgebrochene Kopie.")
              .arg(displayName));
}

} // namespace ado
