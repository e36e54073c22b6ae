#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "FileTables.h"
#include "platform/ado/files/DbaseTable.h"
#include "platform/ado/files/ParadoxTable.h"

using namespace ado;
using namespace ado::files;
using namespace filetest;

namespace {

QList<FileColumn> columns()
{
    return {
        {QStringLiteral("Nr"), adInteger, 4},
        {QStringLiteral("Name"), adVarWChar, 40},
        {QStringLiteral("Betrag"), adDouble, 8},
        {QStringLiteral("Datum"), adDBDate, 6},
        {QStringLiteral("Aktiv"), adBoolean, 2},
        {QStringLiteral("Notiz"), adLongVarWChar, 0},
    };
}

QList<QVariantList> rows()
{
    return {
        {QVariant::fromValue(qint64(1)), QStringLiteral("Müller & Söhne"), 12.5, QDate(2002, 12, 31), true,
         QString(600, u'ä') + QStringLiteral("\r\nEnde")},
        {QVariant::fromValue(qint64(2)), QVariant(), -3.25, QVariant(), false, QVariant()},
    };
}

template <typename Writer>
void write(const QString &file, const QList<QVariantList> &data)
{
    Writer writer(file, columns());
    for (const auto &row : data)
        writer.writeRow(row);
    writer.commit();
}

} // namespace

TEST(ParadoxTable, RoundTripWithMemo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    write<ParadoxTableWriter>(file, rows());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Kunden.mb"))));
    ParadoxTableReader reader(file);
    EXPECT_EQ(names(reader.columns()), names(columns()));
    EXPECT_EQ(reader.columns().at(5).type, adLongVarWChar);
    EXPECT_EQ(readAll(reader), rows());
}

TEST(DbaseTable, RoundTripWithMemoAndShortNames)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("kunden.dbf"));
    write<DbaseTableWriter>(file, rows());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("kunden.dbt"))));
    DbaseTableReader reader(file);
    EXPECT_EQ(names(reader.columns()), (QStringList{QStringLiteral("NR"), QStringLiteral("NAME"), QStringLiteral("BETRAG"),
                                                    QStringLiteral("DATUM"), QStringLiteral("AKTIV"),
                                                    QStringLiteral("NOTIZ")}));
    EXPECT_EQ(readAll(reader), rows());

    // Names longer than dBase's ten characters stay apart.
    const QString longNames = dir.filePath(QStringLiteral("lang.dbf"));
    {
        DbaseTableWriter writer(longNames, {{QStringLiteral("Kundennummer_alt"), adInteger, 4},
                                            {QStringLiteral("Kundennummer_neu"), adInteger, 4}});
        writer.commit();
    }
    DbaseTableReader reader2(longNames);
    EXPECT_EQ(names(reader2.columns()), (QStringList{QStringLiteral("KUNDENNUMM"), QStringLiteral("KUNDENNU_2")}));
}

TEST(FileTables, AnAbandonedWriteLeavesTheOldTables)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("t.db")), dbf = dir.filePath(QStringLiteral("t.dbf"));
    write<ParadoxTableWriter>(db, rows());
    write<DbaseTableWriter>(dbf, rows());
    const QByteArray oldDb = readFile(db), oldDbf = readFile(dbf);
    {
        ParadoxTableWriter writer(db, columns());
        writer.writeRow(rows().at(0));
    }
    {
        DbaseTableWriter writer(dbf, columns());
        writer.writeRow(rows().at(0));
    }
    EXPECT_EQ(readFile(db), oldDb);
    EXPECT_EQ(readFile(dbf), oldDbf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(FileTables, DamagedTablesGiveGermanErrors)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray header(32, '\0');
    header[0] = 3;
    header[8] = 33;        // a header length that points past the file
    header[10] = 10;
    const Case cases[] = {
        {"leer.db", QByteArray()},
        {"text.db", QByteArray(5000, 'x')},
        {"leer.dbf", QByteArray()},
        {"kopf.dbf", header},
    };
    for (const Case &c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        writeBytes(file, c.bytes);
        const QString error = errorOf([&] {
            std::unique_ptr<TableReader> reader;
            if (file.endsWith(QLatin1String(".db")))
                reader = std::make_unique<ParadoxTableReader>(file);
            else
                reader = std::make_unique<DbaseTableReader>(file);
            readAll(*reader);
        });
        EXPECT_TRUE(error.contains(QStringLiteral("kann nicht gelesen werden")) || error.contains(QStringLiteral("beschädigt")))
            << c.name << ": " << error.toStdString();
    }
}

// Tables damaged where the library walks without looking: a chain of data blocks that loops
// kept it busy for ever, a file cut short in its last block gave invented rows. Each is
// refused with a German reason instead.
TEST(ParadoxTable, ADamagedBlockChainOrACutFileIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    {
        ParadoxTableWriter writer(file, {{QStringLiteral("Nr"), adInteger, 4}, {QStringLiteral("Name"), adVarWChar, 20}});
        for (int i = 1; i <= 300; ++i)
            writer.writeRow({QVariant::fromValue(qint64(i)), QStringLiteral("Kunde %1").arg(i)});
        writer.commit();
    }
    const QByteArray valid = readFile(file);
    ParadoxTableReader sound(file);
    ASSERT_EQ(readAll(sound).size(), 300);

    const auto le16 = [&](int at) { return int(quint8(valid.at(at))) | int(quint8(valid.at(at + 1))) << 8; };
    const int headerSize = le16(2), blockSize = quint8(valid.at(5)) * 1024;
    const auto block = [&](int n) { return headerSize + (n - 1) * blockSize; };
    ASSERT_GT(valid.size(), block(3)) << "the table should take several blocks";
    const auto patched = [&](int at, QByteArray bytes) { return QByteArray(valid).replace(at, bytes.size(), bytes); };
    const struct
    {
        const char *damage;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"first block names itself next", patched(block(1), QByteArray("\x01\x00", 2)), "kehrt zu Block 1 zurück"},
        {"third block leads back", patched(block(3), QByteArray("\x02\x00", 2)), "kehrt zu Block 2 zurück"},
        {"cut in the last block", valid.left(valid.size() - blockSize + 100), "abgeschnitten"},
        {"cut before a block", valid.left(block(3) + 2), "abgeschnitten"},
        {"header promises more rows", patched(6, QByteArray("\x2D\x01", 2)), "der Kopf der Tabelle nennt 301"},
        {"encrypted", patched(0x5C, QByteArray("\x11\x22\x33\x44", 4)), "verschlüsselt"},
        {"a record longer than a block", patched(0, QByteArray("\xFF\x7F", 2)), "Satzlänge"},
        {"a whole number eight bytes long", patched(0x78, QByteArray("\x04\x08\x01\x10", 4)), "nicht zusammenpassen"},
        {"an unknown version", patched(0x39, QByteArray("\x63", 1)), "Dateiversion 99"},
    };
    for (const auto &c : cases) {
        writeBytes(file, c.bytes);
        const QString error = errorOf([&] {
            ParadoxTableReader reader(file);
            readAll(reader);
        });
        EXPECT_TRUE(error.contains(QStringLiteral("„%1“ kann nicht gelesen werden").arg(file))
                    && error.contains(QString::fromUtf8(c.reason)))
            << c.damage << ": " << error.toStdString();
    }
}

// Random changes to the header of a valid table: some made the library walk for ever or
// read outside what it holds. Every copy must read or be refused in German, without hanging.
TEST(ParadoxTable, RandomHeaderDamageNeverHangsOrCrashes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kunden.db"));
    QList<QVariantList> data;
    for (int i = 1; i <= 200; ++i)
        data.append({QVariant::fromValue(qint64(i)), QStringLiteral("Kunde %1").arg(i), i * 1.5, QDate(2000, 1, 1).addDays(i),
                     i % 2 == 0, i % 10 == 0 ? QVariant(QString(300, u'x')) : QVariant()});
    write<ParadoxTableWriter>(file, data);
    const QByteArray valid = readFile(file);
    const QByteArray memo = readFile(dir.filePath(QStringLiteral("Kunden.mb")));
    // The fixed part of the header, with the sizes, counts and block numbers the library
    // trusts, and the field types that follow it.
    const int described = 0x78 + 2 * 6;

    std::mt19937 random(19960401);
    int refused = 0;
    for (int copy = 0; copy < 400; ++copy) {
        QByteArray damaged = valid;
        for (int n = std::uniform_int_distribution(1, 4)(random); n > 0; --n)
            damaged[std::uniform_int_distribution(0, described - 1)(random)] = char(random() & 0xFF);
        writeBytes(file, damaged);
        writeBytes(dir.filePath(QStringLiteral("Kunden.mb")), memo);
        const QString error = errorOf([&] {
            ParadoxTableReader reader(file);
            readAll(reader);
        });
        if (error.isEmpty())
            continue;
        ++refused;
        EXPECT_TRUE(error.contains(QStringLiteral("Paradox-Tabelle „%1“").arg(file))) << copy << ": " << error.toStdString();
    }
    EXPECT_GT(refused, 0);
}
