// Tables of the dBase family as their programs write them (Visual FoxPro, FoxPro 2, dBase III
// and IV, in the code pages they declare), made byte by byte here and taken from the public
// test files that DRC_DBF_FILES names (.ci/run sets it when ../shared/dbf is there): each is
// read as a source, every value, and written into as a target by a first copy and two update
// runs over the unchanged source; afterwards it has its header, its fields, its kind of memo
// file and its records marked as deleted as before, and every record and memo as the
// original's, read back by the store and by an independent reader (python3-dbfread).

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>
#include <functional>

#include "EngineFixture.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/Field.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/OleDateFractions.h"
#include "support/DbaseFileBytes.h"

using namespace enginetest;
using support::DbaseFileBytes;

namespace {

// Every record and record marked as deleted of a table as python3-dbfread reads it, each value
// in the form that canonical() gives the store's (Null for an empty text, which dBase cannot
// tell from Null); Visual FoxPro's Nulls are taken from _NullFlags, whose bits dbfread leaves
// to its user.
const char *const DbfreadScript = R"(
import sys, json, datetime, decimal, dbfread
def plain(d):
    s = format(d.normalize(), 'f')
    return '0' if s == '-0' else s
def canon(v):
    if v is None: return None
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, datetime.datetime): return v.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (v.microsecond // 1000)
    if isinstance(v, datetime.date): return v.isoformat()
    if isinstance(v, int): return str(v)
    if isinstance(v, float): return plain(decimal.Decimal(repr(v)))
    if isinstance(v, decimal.Decimal): return plain(v)
    if isinstance(v, (bytes, bytearray)): return bytes(v).hex()
    return v if v != '' else None
table = dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=True, char_decode_errors='strict')
foxpro = table.header.dbversion in (0x30, 0x31, 0x32)
visible = [f for f in table.fields if not (foxpro and f.type == '0')]
bits = {}
n = 0
for f in visible:
    if foxpro and f.type in 'VQ': n += 1
    if foxpro and f.reserved1 & 2: bits[f.name] = n; n += 1
def null(record, name):
    return name in bits and (record['_NullFlags'][bits[name] // 8] >> (bits[name] % 8)) & 1
def rows(records):
    return [[None if null(r, f.name) else canon(r[f.name]) for f in visible] for r in records]
print(json.dumps({'fields': [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
                  'records': rows(table.records), 'deleted': rows(table.deleted)}))
)";

// Whether Debian's python3-dbfread can be run.
bool hasDbfread()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    return python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

struct DbfreadReading
{
    QJsonArray fields;
    QJsonArray records;
    QJsonArray deleted;
};

DbfreadReading dbfread(const QString &file)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(DbfreadScript), file});
    EXPECT_TRUE(python.waitForFinished(60000)) << "python3-dbfread (scripts/bootstrap installs it)";
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QJsonObject reading = QJsonDocument::fromJson(out).object();
    return {reading.value(QStringLiteral("fields")).toArray(), reading.value(QStringLiteral("records")).toArray(),
            reading.value(QStringLiteral("deleted")).toArray()};
}

// A value as the store gives it, in dbfread's form.
QJsonValue canonical(const vb::Variant &value, int adoType)
{
    const auto plain = [](const vb::Decimal &d) {
        const QString text = d.normalized().toString(u'.', false);
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    };
    switch (value.type()) {
    case vb::vbEmpty: case vb::vbNull: return QJsonValue::Null;
    case vb::vbBoolean: return value.boolValue() ? QStringLiteral("T") : QStringLiteral("F");
    case vb::vbDecimal: return plain(value.decimalValue());
    case vb::vbCurrency: return plain(vb::Decimal::fromCurrencyScaled(value.currencyScaled()));
    case vb::vbSingle: case vb::vbDouble: {
        vb::Decimal d;
        EXPECT_TRUE(vb::Decimal::fromDoubleShortest(vb::CDbl(value), d));
        return plain(d);
    }
    case vb::vbDate: {
        QDate date;
        qint64 usecs = 0;
        vb::splitOleDateUsecs(value.dateValue(), date, usecs);
        if (adoType == ado::adDBDate)
            return date.toString(Qt::ISODate);
        return date.toString(Qt::ISODate) + u' ' + QTime::fromMSecsSinceStartOfDay(int((usecs + 500) / 1000)).toString(QStringLiteral("HH:mm:ss.zzz"));
    }
    case vb::vbString: return value.stringValue().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.stringValue());
    default: return vb::CStr(value);
    }
}

// Where two lists of records differ, a line each (the first twenty): empty where they do not.
// A field (counted from 1) that the two may read apart is passed over.
QStringList differences(const QJsonArray &got, const QJsonArray &expected, int passedOver = 0)
{
    QStringList lines;
    const auto shown = [](const QJsonValue &v) {
        return v.isNull() ? QStringLiteral("Null") : v.isString() ? u'"' + v.toString() + u'"' : QString::number(v.toDouble());
    };
    if (got.size() != expected.size())
        lines << QStringLiteral("%1 records, not %2").arg(got.size()).arg(expected.size());
    for (qsizetype i = 0; i < qMin(got.size(), expected.size()) && lines.size() < 20; ++i) {
        const QJsonArray a = got.at(i).toArray(), b = expected.at(i).toArray();
        if (a.size() != b.size())
            lines << QStringLiteral("record %1: %2 values, not %3").arg(i).arg(a.size()).arg(b.size());
        for (qsizetype j = 0; j < qMin(a.size(), b.size()) && lines.size() < 20; ++j) {
            if (a.at(j) != b.at(j) && j + 1 != passedOver)
                lines << QStringLiteral("record %1, field %2: %3, not %4").arg(i).arg(j + 1).arg(shown(a.at(j)), shown(b.at(j)));
        }
    }
    return lines;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return file.readAll();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(name);
    file.write(bytes);
}

// The texts below in the code pages the tables declare.
const QByteArray MuellerWindows = "M\xFCller & S\xF6hne";   // Windows-1252
const QByteArray GruesseDos = "Gr\x81\xE1" "e aus K\x94ln";  // DOS 437 and 850
const QByteArray MoskauWindows = "\xCC\xEE\xF1\xEA\xE2\xE0";  // Windows-1251

DbaseFileBytes visualFoxProWithMemo()
{
    DbaseFileBytes t(0x30, 0x03, DbaseFileBytes::Memo::FoxPro, 64, 0x02);
    t.field("ID", 'C', 4).field("NAME", 'C', 30).field("BETRAG", 'N', 12, 2).field("DATUM", 'D', 8).field("AKTIV", 'L', 1).field("NOTIZ", 'M', 4);
    t.record({"A1", MuellerWindows, "     1234.56", "20240229", "T", t.memo("Erste Zeile\r\nzweite Zeile")});
    t.record({"A2", "Gel\xF6scht", "       -1.00", "19991231", "F", t.memo("weg")}, true);
    t.record({"A3", "  f\xFChrende Leerzeichen", "        0.00", "        ", " ", DbaseFileBytes::int32(0)});
    t.record({"A4", "\x80uro \x82Zeichen\x91", "            ", "21000101", "F", t.memo(QByteArray(300, '\xDC') + "  ")});
    return t;
}

DbaseFileBytes foxPro2WithMemo()
{
    DbaseFileBytes t(0xF5, 0x02, DbaseFileBytes::Memo::FoxPro, 32);
    t.field("ID", 'C', 4).field("TEXT", 'C', 20).field("MENGE", 'N', 5).field("PREIS", 'F', 10, 2).field("NOTIZ", 'M', 10);
    t.record({"F1", GruesseDos, "    3", "     19.99", t.memo(GruesseDos + "\r\n" + QByteArray(100, '-'))});
    t.record({"F2", "gel\x94scht", "    1", "      1.00", t.memo("fort")}, true);
    t.record({"F3", "", "  -12", "          ", QByteArray(10, ' ')});
    return t;
}

// Integers, currencies, time stamps and Doubles in their bytes, and fields that hold Null,
// whose bits _NullFlags keeps in the order of the fields: NAME 0, ANZAHL 1, STAND 2, NOTIZ 3.
DbaseFileBytes visualFoxProTypes()
{
    DbaseFileBytes t(0x30, 0x03, DbaseFileBytes::Memo::FoxPro, 64, 0x02);
    t.field("NR", 'I', 4).field("BETRAG", 'Y', 8, 4).field("ZEIT", 'T', 8).field("WERT", 'B', 8, 2);
    t.field("NAME", 'C', 10, 0, 0x02).field("ANZAHL", 'I', 4, 0, 0x02).field("STAND", 'T', 8, 0, 0x02).field("NOTIZ", 'M', 4, 0, 0x02);
    t.field("_NullFlags", '0', 1, 0, 0x05);
    using B = DbaseFileBytes;
    // 2449678: 21 November 1994; 48938999 ms: 13:35:38.999.
    t.record({B::int32(1), B::currency(123456789), B::timeStamp(2449678, 48938999), B::real(0.1), "Anna", B::int32(-5),
              B::timeStamp(2460000, 0), t.memo("Notiz"), QByteArray(1, '\0')});
    t.record({B::int32(2), B::currency(-5000), B::timeStamp(0, 0), B::real(-2.5), "", B::int32(0), B::timeStamp(0, 0),
              B::int32(0), QByteArray(1, '\x0F')});
    t.record({B::int32(3), B::currency(1), B::timeStamp(2451545, 1), B::real(12345.678), "weg", B::int32(3),
              B::timeStamp(0, 0), t.memo("gel\xF6scht"), QByteArray(1, '\x04')},
             true);
    t.record({B::int32(2147483647), B::currency(9223372036854775807LL), B::timeStamp(2488069, 86399999), B::real(1e-5),
              "Zehn Zeich", B::int32(-2147483647), B::timeStamp(2378497, 43200000), t.memo(MuellerWindows), QByteArray(1, '\0')});
    return t;
}

DbaseFileBytes dbaseIVWithMemo()
{
    DbaseFileBytes t(0x8B, 0x01, DbaseFileBytes::Memo::DbaseIV, 512);
    t.field("NAME", 'C', 20).field("ZAHL", 'N', 10, 2).field("FAKTOR", 'F', 12, 4).field("DATUM", 'D', 8).field("JA", 'L', 1).field("NOTIZ", 'M', 10);
    t.record({"Eins", "     12.50", "      0.1250", "20000101", "T", t.memo(GruesseDos + "\r\n")});
    t.record({"Zwei", "    -99.99", "    -12.0000", "        ", "?", t.memo(QByteArray(700, 'x'))});
    t.record({"Drei", "      1.00", "      1.0000", "19700101", "F", t.memo("gel\x94scht")}, true);
    t.record({"Vier", "          ", "            ", "20991231", "?", QByteArray(10, ' ')});
    return t;
}

DbaseFileBytes windows1251()
{
    DbaseFileBytes t(0x83, 0xC9, DbaseFileBytes::Memo::DbaseIII);
    t.field("KOD", 'N', 4).field("NAZVANIE", 'C', 40).field("OPISANIE", 'M', 10);
    t.record({"   1", MoskauWindows, t.memo("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n" + MoskauWindows)});
    t.record({"   2", "\xC6\xF3\xEA", QByteArray(10, ' ')}, true);
    t.record({"   3", "\xE0\xEC\xE1\xF3\xEB\xE0\xF2\xEE\xF0\xED\xEE", t.memo("\xE1\xEE\xEB\xFC\xED\xE8\xF7\xED\xEE\xE5")});
    return t;
}

struct DbaseCase
{
    const char *name;
    // A table made here, or one of the public files by its base name.
    std::function<DbaseFileBytes()> made;
    const char *publicFile;
    const char *memoExtension;   // nullptr: no memo file
    const char *key;             // what the update runs find rows by
    // A field (counted from 1) that the independent reader reads otherwise in the original
    // file: dbase_8b.dbt's memos stand before a 0x1F, up to which dbfread reads them, while
    // their lengths count fewer bytes ("Second memo" of "Second memo\n"), which the store
    // reads, as the format says.
    int readApart = 0;
};

void PrintTo(const DbaseCase &c, std::ostream *os)
{
    *os << c.name;
}

const DbaseCase DbaseCases[] = {
    {"VisualFoxProWithMemo", visualFoxProWithMemo, nullptr, "fpt", "ID"},
    {"FoxPro2WithMemo", foxPro2WithMemo, nullptr, "fpt", "ID"},
    {"VisualFoxProTypesAndNull", visualFoxProTypes, nullptr, "fpt", "NR"},
    {"DbaseIVWithMemo", dbaseIVWithMemo, nullptr, "dbt", "NAME"},
    {"Windows1251", windows1251, nullptr, "dbt", "KOD"},
    {"PublicVisualFoxPro", nullptr, "dbase_30", "fpt", "PPID"},
    {"PublicWindows1251", nullptr, "cp1251", nullptr, "RN"},
    {"PublicDbaseIV", nullptr, "dbase_8b", "dbt", "CHARACTER", 6},
};

class DbaseFamilyRunTest : public EngineTest, public ::testing::WithParamInterface<DbaseCase>
{
protected:
    // The table in the source folder and, without its records but for those marked as
    // deleted, in the target folder; "" or why it is not here.
    QString placeTables()
    {
        const DbaseCase &c = GetParam();
        QByteArray table, memo;
        if (c.made) {
            const DbaseFileBytes made = c.made();
            table = made.table();
            memo = made.memoFile();
            m_table = QStringLiteral("Tabelle");
        } else {
            const QString folder = qEnvironmentVariable("DRC_DBF_FILES");
            if (folder.isEmpty())
                return QStringLiteral("DRC_DBF_FILES names no folder of dBase files (.ci/run sets it to ../shared/dbf)");
            m_table = QLatin1String(c.publicFile);
            table = fileBytes(QDir(folder).filePath(m_table + QStringLiteral(".dbf")));
            if (c.memoExtension)
                memo = fileBytes(QDir(folder).filePath(m_table + u'.' + QLatin1String(c.memoExtension)));
        }
        for (const char *side : {"quelle", "ziel"}) {
            const QDir folder(m_dir.filePath(QLatin1String(side)));
            QDir().mkpath(folder.path());
            const bool target = qstrcmp(side, "ziel") == 0;
            writeFile(folder.filePath(m_table + QStringLiteral(".dbf")), target ? support::dbaseWithoutLiveRecords(table) : table);
            // The records marked as deleted keep their memos.
            if (c.memoExtension)
                writeFile(folder.filePath(m_table + u'.' + QLatin1String(c.memoExtension)), memo);
        }
        m_original = table;
        m_originalMemo = memo;
        CDatabase &source = *m_project.SourceDataBase();
        source.setDatabaseType(dbtParadox);
        source.DatabaseFileName = m_dir.filePath(QStringLiteral("quelle"));
        CDatabase &target = *m_project.DestDataBase();
        target.setDatabaseDirection(dbdTarget);
        target.setDatabaseType(dbtParadox);
        target.DatabaseFileName = m_dir.filePath(QStringLiteral("ziel"));
        return QString();
    }

    // The records of a table of the store, in its order, every value canonical.
    static QJsonArray storeRecords(CDatabase &store, const QString &table)
    {
        return whileOpen(store, [&] {
            QJsonArray records;
            std::unique_ptr<ado::Recordset> found(
                store.Connection()->Execute(QStringLiteral("SELECT * FROM ") + store.QuoteName(table)));
            EXPECT_EQ(store.ErrorNumber(), 0);
            for (; found && !found->isEof(); found->MoveNext()) {
                QJsonArray values;
                for (int i = 0; i < found->fields()->count(); ++i)
                    values.append(canonical(found->value(i), found->fields()->at(i)->type()));
                records.append(values);
            }
            return records;
        });
    }

    QString targetFile(const QString &extension = QStringLiteral("dbf")) const
    {
        return QDir(m_dir.filePath(QStringLiteral("ziel"))).filePath(m_table + u'.' + extension);
    }

    // The target's table as the original was: header but for the date and the count, fields,
    // memo file kind and block size, records marked as deleted, every record and memo as the
    // store read them from the original.
    void expectKeptAsTheOriginal(const DbfreadReading &original, const QJsonArray &storeOriginal)
    {
        const QByteArray written = fileBytes(targetFile());
        ASSERT_GE(written.size(), 32);
        const int headerSize = qFromLittleEndian<quint16>(m_original.constData() + 8);
        EXPECT_EQ(written.at(0), m_original.at(0)) << "version";
        EXPECT_EQ(written.mid(8, 4), m_original.mid(8, 4)) << "sizes of header and record";
        EXPECT_EQ(written.mid(12, 20).toHex(), m_original.mid(12, 20).toHex()) << "flags and language driver";
        EXPECT_EQ(written.mid(32, headerSize - 32).toHex(), m_original.mid(32, headerSize - 32).toHex()) << "fields";

        QStringList expectedFiles{m_table + QStringLiteral(".dbf")};
        if (const char *extension = GetParam().memoExtension) {
            expectedFiles << m_table + u'.' + QLatin1String(extension);
            const QByteArray memo = fileBytes(targetFile(QLatin1String(extension)));
            // The block size: FoxPro's at byte 6, dBase IV's at byte 20.
            EXPECT_EQ(memo.mid(4, 4).toHex(), m_originalMemo.mid(4, 4).toHex());
            EXPECT_EQ(memo.mid(16, 6).toHex(), m_originalMemo.mid(16, 6).toHex());
        }
        std::sort(expectedFiles.begin(), expectedFiles.end());
        EXPECT_EQ(QDir(m_dir.filePath(QStringLiteral("ziel"))).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);

        const DbfreadReading reading = dbfread(targetFile());
        EXPECT_EQ(QJsonDocument(reading.fields).toJson(), QJsonDocument(original.fields).toJson());
        EXPECT_EQ(differences(reading.deleted, original.deleted), QStringList()) << "deleted records";
        EXPECT_EQ(differences(reading.records, storeOriginal), QStringList()) << "records read by dbfread";
        EXPECT_EQ(differences(storeRecords(*m_project.DestDataBase(), m_table), storeOriginal), QStringList())
            << "records read by the store";
    }

    QString m_table;
    QByteArray m_original;
    QByteArray m_originalMemo;
};

TEST_P(DbaseFamilyRunTest, ReadAndWrittenTheTableKeepsWhatItsProgramWrote)
{
    if (const QString reason = placeTables(); !reason.isEmpty())
        GTEST_SKIP() << qPrintable(reason);
    if (!hasDbfread())
        DRC_SKIP_WITHOUT_SERVER(QStringLiteral("python3-dbfread (Debian package) is missing"));
    const DbfreadReading original = dbfread(QDir(m_dir.filePath(QStringLiteral("quelle"))).filePath(m_table + QStringLiteral(".dbf")));
    ASSERT_FALSE(original.records.isEmpty());

    // Read as a source: every value as the independent reader reads it.
    const QJsonArray read = storeRecords(*m_project.SourceDataBase(), m_table);
    EXPECT_EQ(differences(read, original.records, GetParam().readApart), QStringList());

    makeJobs(m_table);
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    ASSERT_EQ(job()->JobDest()->ItemObjectName(), m_table);
    for (const char *runName : {"first copy", "first update", "second update"}) {
        SCOPED_TRACE(runName);
        if (qstrcmp(runName, "first copy") != 0) {
            job()->DestinationUpdate = true;
            job()->JobSource()->KeyField = QLatin1String(GetParam().key);
            job()->JobDest()->KeyField = QLatin1String(GetParam().key);
        }
        const RunOutcome r = run();
        EXPECT_EQ(r.result, QString()) << qPrintable(r.log);
        EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
        EXPECT_EQ(failedRecords(r.log), QList<int>()) << qPrintable(r.log);
        EXPECT_FALSE(r.log.contains(QStringLiteral("Warnung"))) << qPrintable(r.log);
        expectKeptAsTheOriginal(original, read);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DbaseFamilyRunTest, ::testing::ValuesIn(DbaseCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A field name that a table has twice is read, the second under a name of its own, which the
// run log names once; a table that a run makes from it has both columns.
TEST_F(EngineTest, ATableWithAFieldNameTwiceIsReadAndNamedOnce)
{
    const QString folder = m_dir.filePath(QStringLiteral("quelle"));
    QDir().mkpath(folder);
    DbaseFileBytes table(0x03, 0x57);
    table.field("NR", 'N', 3).field("NAME", 'C', 10).field("Name", 'C', 10);
    table.record({"  1", "Anna", "Berta"}).record({"  2", "Clara", ""});
    writeFile(QDir(folder).filePath(QStringLiteral("Doppelt.dbf")), table.table());
    CDatabase &source = *m_project.SourceDataBase();
    source.setDatabaseType(dbtParadox);
    source.DatabaseFileName = folder;
    CDatabase &target = *m_project.DestDataBase();
    target.setDatabaseDirection(dbdTarget);
    ASSERT_EQ(configure(target, Kind::Access, m_dir, QStringLiteral("ziel.mdb")), QString());
    makeJobs(QStringLiteral("Doppelt"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    job()->JobDest()->CreateTable = true;
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 0) << qPrintable(r.log);
    EXPECT_EQ(rows(target, QStringLiteral("Doppelt")), (QStringList{QStringLiteral("1|Anna|Berta"), QStringLiteral("2|Clara|-")}));
    EXPECT_EQ(r.log.count(QStringLiteral("hat das Feld „Name“ mehr als einmal; das weitere heißt hier „Name_2“.")), 1)
        << qPrintable(r.log);
}

// What a field of Visual FoxPro's cannot hold fails its record by name: an integer beyond 32
// bits, a currency beyond 64 bits of ten-thousandths, Null where the field takes none. The
// other records arrive.
TEST_F(EngineTest, AValueAVisualFoxProFieldCannotHoldFailsItsRecordByName)
{
    sqliteProject({QStringLiteral("CREATE TABLE Werte (nr INTEGER, betrag DECIMAL(20,4), anzahl BIGINT)"),
                   QStringLiteral("INSERT INTO Werte VALUES (1, 12.5, 7), (2, 1, 2147483648), (3, 922337203685478, 1), "
                                  "(4, 1, NULL), (5, -922337203685477, -2147483648)")});
    const QString folder = m_dir.filePath(QStringLiteral("ziel"));
    QDir().mkpath(folder);
    DbaseFileBytes table(0x30, 0x03);
    table.field("NR", 'I', 4).field("BETRAG", 'Y', 8, 4).field("ANZAHL", 'I', 4);
    writeFile(QDir(folder).filePath(QStringLiteral("Werte.dbf")), table.table());
    CDatabase &target = *m_project.DestDataBase();
    target.Clear();
    target.setDatabaseDirection(dbdTarget);
    target.setDatabaseType(dbtParadox);
    target.DatabaseFileName = folder;
    makeJobs(QStringLiteral("Werte"));
    ASSERT_EQ(m_project.Jobs()->Count(), 1);
    const RunOutcome r = run();
    EXPECT_EQ(r.errorCount, 3) << qPrintable(r.log);
    for (const QString &line : {QStringLiteral("Der Wert „2147483648“ passt nicht zum Typ des Feldes „ANZAHL“."),
                                QStringLiteral("Der Wert „922337203685478“ passt nicht zum Typ des Feldes „BETRAG“."),
                                QStringLiteral("Das Feld „ANZAHL“ nimmt keinen leeren Wert (Null) an.")})
        EXPECT_TRUE(r.log.contains(line)) << qPrintable(line) << "\n" << qPrintable(r.log);
    EXPECT_EQ(rows(target, QStringLiteral("Werte")),
              (QStringList{QStringLiteral("1|12.5|7"), QStringLiteral("5|-922337203685477|-2147483648")}));
}

} // namespace
