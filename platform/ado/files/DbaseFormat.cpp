/*
 * Interprets a dBase or FoxPro table's version byte and language driver byte. It tells which
 * versions this code reads, which memo format and file extension go with a version, and which code
 * page a language driver number means, for CodePage::byNumber. The memo-file helpers pass on to
 * the companion-file functions with dbt or fpt.
 */
#include "platform/ado/files/DbaseFormat.h"

#include "platform/ado/files/TableFormat.h"

namespace ado::files {

bool DbaseFormat::isVisualFoxPro() const
{
    const quint8 v = version();
    return v == 0x30 || v == 0x31 || v == 0x32;
}

bool DbaseFormat::isFoxPro() const
{
    // A table also counts as FoxPro when its version does not say so but its memoKind is FoxPro.
    return isVisualFoxPro() || version() == 0xF5 || memoKind == DbaseMemoKind::FoxPro;
}

bool isDbaseLevel7(quint8 version)
{
    // The low three bits equal to 4 mark level 7, for example 0x04 or 0x8C.
    return (version & 0x07) == 4;
}

bool isReadableDbaseVersion(quint8 version)
{
    // Low bits equal to 3 cover 0x03, 0x83, 0x8B and 0xCB; the FoxPro versions are listed one by
    // one.
    return (version & 0x07) == 3 || version == 0x30 || version == 0x31 || version == 0x32 || version == 0xF5;
}

DbaseMemoKind memoKindOfVersion(quint8 version)
{
    switch (version) {
    case 0x83: return DbaseMemoKind::DbaseIII;
    case 0x8B: case 0xCB: return DbaseMemoKind::DbaseIV;
    case 0x30: case 0x31: case 0x32: case 0xF5: return DbaseMemoKind::FoxPro;
    // All other versions, readable ones such as 0x03 included, get no memo kind.
    default: return DbaseMemoKind::None;
    }
}

int codePageOfLanguageDriver(quint8 id)
{
    // The language drivers of dBase and the code page marks of FoxPro, which share their
    // numbers.
    switch (id) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
        return 437;
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37:
        return 850;
    case 0x03: case 0x57: case 0x58: case 0x59: return 1252;
    case 0x04: return 10000;
    case 0x08: case 0x17: case 0x66: return 865;
    case 0x13: case 0x7B: return 932;
    case 0x1C: case 0x6C: return 863;
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: case 0x87: return 852;
    case 0x24: return 860;
    case 0x26: case 0x65: return 866;
    case 0x4D: case 0x7A: return 936;
    case 0x4E: case 0x79: return 949;
    case 0x4F: case 0x78: return 950;
    case 0x50: case 0x7C: return 874;
    case 0x67: return 861;
    case 0x68: return 895;
    case 0x69: return 620;
    case 0x6A: case 0x86: return 737;
    case 0x6B: case 0x88: return 857;
    case 0x7D: return 1255;
    case 0x7E: return 1256;
    case 0x96: return 10007;
    case 0x97: return 10029;
    case 0x98: return 10006;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    case 0xCC: return 1257;
    // An unlisted id gives 0. 895 and 620 are not among CodePage's known pages, so byNumber gives
    // invalid pages for them.
    default: return 0;
    }
}

namespace {

QString extensionOf(DbaseMemoKind kind)
{
    // Every kind but FoxPro, None included, gets dbt.
    return kind == DbaseMemoKind::FoxPro ? QStringLiteral("fpt") : QStringLiteral("dbt");
}

} // namespace

QString existingDbaseMemoFile(const QString &tableFile, DbaseMemoKind kind)
{
    return existingCompanionFile(tableFile, extensionOf(kind));
}

QString dbaseMemoFile(const QString &tableFile, DbaseMemoKind kind)
{
    return companionFile(tableFile, extensionOf(kind));
}

} // namespace ado::files
